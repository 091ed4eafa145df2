// The simulated fiscal storage's documents one by one, answered from its
// store (SimFN.cpp): each document as the register prints it, the same
// document as TLV items read block by block up to the end code 8, and the
// TLV data a caller sends for the open document, checked item by item.

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

namespace {

// The Unix time of 30 December 1899, in days.
constexpr double UnixEpochDays = 25569.0;

// Puts the lowest byte first and drops whatever does not fit in the given count: Le(1012, 2) turns
// 0x03F4 into F4 03. The count may not exceed 8, the width of the shifted value.
std::string Le(uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// TLV lengths count bytes, so text goes in as one byte per character and not as UTF-8.
std::string Ansi(const std::string& utf8)
{
    return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, utf8);
}

uint32_t UnixTime(TDateTime value)
{
    const double seconds = (value.Value - UnixEpochDays) * 86400.0;
    return seconds <= 0 ? 0 : static_cast<uint32_t>(seconds + 0.5);
}

std::string DateText(TDateTime value)
{
    const TDateTimeParts t = DecodeDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%02d %02d:%02d", t.Day, t.Month, t.Year % 100, t.Hour, t.Minute);
    return text;
}

// Integer division drops anything below a kopeck, and the remainder is padded to two digits: 1234
// kopecks print as 12.34 and 5 as 0.05.
std::string SumText(Currency sum)
{
    const int64_t kopecks = sum.Count() / (Currency::Scale / 100);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(kopecks / 100),
                  static_cast<long long>(kopecks % 100));
    return text;
}

// Decides for both the printed text and the TLV blocks which documents carry a session, an
// operation and a sum, so a receipt type added here appears in both.
bool IsReceipt(int type)
{
    return type == fn::Receipt || type == fn::StrictForm || type == fn::CorrectionReceipt ||
           type == fn::CorrectionForm;
}

// Registration reports never get this far, as DocumentText hands them over first; a type without a
// case gets the general title.
const char* Title(int type)
{
    switch (type) {
    case fn::OpenSession: return "ОТЧЕТ ОБ ОТКР. СМЕНЫ";
    case fn::Receipt: return "КАССОВЫЙ ЧЕК";
    case fn::StrictForm: return "БСО";
    case fn::CloseSession: return "ОТЧЕТ О ЗАКР. СМЕНЫ";
    case fn::CloseFiscalMode: return "ОТЧЕТ О ЗАКР. ФН";
    case fn::CalculationReport: return "ОТЧЕТ О ТЕК. СОСТОЯНИИ РАСЧЕТОВ";
    case fn::CorrectionReceipt: return "КАССОВЫЙ ЧЕК КОРРЕКЦИИ";
    case fn::CorrectionForm: return "БСО КОРРЕКЦИИ";
    default: return "ДОКУМЕНТ";
    }
}

// An operation outside 1 to 4 gives an empty text, so its line is still printed, with nothing
// after the colon.
const char* OperationText(int operation)
{
    switch (operation) {
    case 1: return "ПРИХОД";
    case 2: return "ВОЗВРАТ ПРИХОДА";
    case 3: return "РАСХОД";
    case 4: return "ВОЗВРАТ РАСХОДА";
    default: return "";
    }
}

// The document as the register prints it; with tag numbers when asked.
std::string DocumentText(const FNDocument& d, bool showTags)
{
    // Registration reports have a layout of their own and take none of the lines below.
    if (d.Type == fn::Registration || d.Type == fn::Reregistration)
        return RegistrationReportText(d, showTags);
    std::string text = Title(d.Type);
    // The line break goes before each line, so the title stays first and the text does not end in
    // a break. Document 7 gives "ФД: 7", or "[1040] ФД: 7" with tag numbers.
    const auto line = [&text, showTags](int tag, const std::string& name, const std::string& value) {
        text += "\r\n";
        if (showTags)
            text += "[" + std::to_string(tag) + "] ";
        text += name + ": " + value;
    };
    line(1012, "ДАТА, ВРЕМЯ", DateText(d.DateTime));
    if (d.Type == fn::OpenSession || d.Type == fn::CloseSession)
        line(1038, "СМЕНА", std::to_string(d.Session));
    if (IsReceipt(d.Type)) {
        line(1038, "СМЕНА", std::to_string(d.Session));
        line(1054, "ПРИЗН. РАСЧ.", OperationText(d.OperationType));
        line(1020, "ИТОГ", SumText(d.Summ));
    }
    if (d.Type == fn::CalculationReport) {
        line(1097, "НЕПОДТВ. ДОК.", std::to_string(d.UnconfirmedCount));
        // With nothing unconfirmed there is no first date to print; the TLV form keeps its item
        // for 1098 even then.
        if (d.UnconfirmedCount > 0)
            line(1098, "ДАТА ПЕРВОГО НЕПОДТВ.", DateText(d.FirstUnconfirmed));
    }
    line(1041, "ФН", FNSerial);
    line(1040, "ФД", std::to_string(d.Number));
    line(1077, "ФП", std::to_string(d.FiscalSign));
    return text;
}

// The document's TLV items, one block each, in the order the FN keeps them.
std::vector<std::string> DocumentBlocks(const FNDocument& d)
{
    // These four blocks come first for every type; the switch only appends, so a type without a
    // case still has them.
    std::vector<std::string> blocks{FNTlv(1012, Le(UnixTime(d.DateTime), 4)), FNTlv(1040, Le(d.Number, 4)),
                                    FNTlv(1041, FNSerial), FNTlv(1077, Le(d.FiscalSign, 6))};
    const FNRegistrationData& r = d.Registration;
    switch (d.Type) {
    case fn::Registration:
    case fn::Reregistration:
        blocks.push_back(FNTlv(1018, Ansi(r.INN)));
        blocks.push_back(FNTlv(1037, Ansi(r.KKTRegistrationNumber)));
        blocks.push_back(FNTlv(1017, Ansi(r.INNOFD)));
        blocks.push_back(FNTlv(1062, Le(static_cast<uint32_t>(r.TaxType), 1)));
        // Only a re-registration has a reason, kept as the low byte of the code.
        if (d.Type == fn::Reregistration)
            blocks.push_back(FNTlv(1101, Le(static_cast<uint32_t>(r.ReasonCode), 1)));
        break;
    case fn::OpenSession:
    case fn::CloseSession:
        blocks.push_back(FNTlv(1038, Le(static_cast<uint32_t>(d.Session), 4)));
        break;
    case fn::CalculationReport:
        blocks.push_back(FNTlv(1097, Le(static_cast<uint32_t>(d.UnconfirmedCount), 4)));
        blocks.push_back(FNTlv(1098, Le(UnixTime(d.FirstUnconfirmed), 4)));
        break;
    default:
        // The four receipt types share one branch through IsReceipt; other types reaching it add
        // nothing to the common blocks.
        if (IsReceipt(d.Type)) {
            blocks.push_back(FNTlv(1038, Le(static_cast<uint32_t>(d.Session), 4)));
            blocks.push_back(FNTlv(1054, Le(static_cast<uint32_t>(d.OperationType), 1)));
            // The sum is stored in whole kopecks: 12.34 becomes 1234, written as D2 04 00 00 00
            // 00.
            blocks.push_back(FNTlv(1020, Le(static_cast<uint64_t>(d.Summ.Count() / (Currency::Scale / 100)), 6)));
        }
        break;
    }
    return blocks;
}

// Whole TLV items (tag and length little-endian, then the value), at
// least one, nothing left over.
bool WellFormedTlv(const std::string& data)
{
    // Steps from header to header. F4 03 04 00 with four value bytes moves the position to 4, then
    // 8, the end; with three value bytes the length 4 exceeds what is left and the data is
    // refused. Tag numbers and the contents of values are not looked at.
    size_t pos = 0;
    while (pos < data.size()) {
        if (data.size() - pos < 4)
            return false;
        // Without the unsigned casts a length byte from 0x80 up could turn negative where char is
        // signed.
        const size_t length = static_cast<uint8_t>(data[pos + 2]) | (static_cast<uint8_t>(data[pos + 3]) << 8);
        pos += 4;
        // Comparing with the bytes left, not adding to the position first, keeps the position
        // within the data.
        if (data.size() - pos < length)
            return false;
        pos += length;
    }
    return !data.empty();
}

// Shared by the request and the read handler, so a read goes on where the last one stopped. The
// signed 64-bit number keeps -1 apart from any unsigned 32-bit document number.
struct TlvReading {
    // The document being read and its blocks still to come; none: -1.
    int64_t Document = -1;
    // The front is the next block to hand out.
    std::vector<std::string> Blocks;
};

const FNDocument* Numbered(const FNModel& model, const PropertyBag& p)
{
    // A negative number wraps to a large unsigned one: -1 looks for 4294967295. Callers must test
    // the result for null.
    return model.Find(static_cast<uint32_t>(p.Int(prop::DocumentNumber)));
}

} // namespace

void InstallFNDocuments(SimDriver& sim, const std::shared_ptr<FNModel>& model)
{
    // RequestDocumentType 1: the n-th registration report; 0: the document
    // of that number.
    const auto text = [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int kind = p.Int(prop::RequestDocumentType);
        // Any other request type yields no document and ends as NoData.
        const FNDocument* d = kind == 1   ? model->Registration(p.Int(prop::RegistrationNumber))
                              : kind == 0 ? Numbered(*model, p)
                                          : nullptr;
        if (!d)
            return fn::NoData;
        p.Set(prop::StringForPrinting, DocumentText(*d, p.Bool(prop::ShowTagNumber)));
        return code::Ok;
    };
    sim.Handle(method::FNGetDocumentAsString, text);
    // Printing has the same effect as asking for the text: it is left in StringForPrinting.
    sim.Handle(method::FNPrintDocument, text);

    auto reading = std::make_shared<TlvReading>();
    sim.Handle(method::FNRequestFiscalDocumentTLV, [model, reading](SimDriver& s) {
        PropertyBag& p = s.Props();
        const FNDocument* d = Numbered(*model, p);
        if (!d)
            return fn::NoData;
        // A request starts from the first block again, even when the same document is half read.
        reading->Document = d->Number;
        reading->Blocks = DocumentBlocks(*d);
        // Counted on the raw blocks; the text put into TLVData later is UTF-8 and can be longer
        // than this.
        size_t length = 0;
        for (const std::string& b : reading->Blocks)
            length += b.size();
        p.Set({{prop::DocumentType, int32_t{d->Type}}, {prop::DataLength, static_cast<int32_t>(length)}});
        return code::Ok;
    });
    // A read of another document than the one in progress starts it anew.
    sim.Handle(method::FNReadFiscalDocumentTLV, [model, reading](SimDriver& s) {
        PropertyBag& p = s.Props();
        const FNDocument* d = Numbered(*model, p);
        // After a request the numbers match and its blocks are used; without one, the blocks are
        // built here.
        if (d && reading->Document != d->Number) {
            reading->Document = d->Number;
            reading->Blocks = DocumentBlocks(*d);
        }
        // Reached after the last block or for an unknown number. Resetting to -1 lets the next
        // read of the same document begin again, and clearing TLVData leaves no old block behind.
        if (!d || reading->Blocks.empty()) {
            reading->Document = -1;
            p.Set(prop::TLVData, std::string());
            return code::NoMoreData;
        }
        // String properties hold UTF-8, so each raw byte travels as its Cp1251 character; a
        // sender's data is turned back the same way.
        p.Set(prop::TLVData, rtl::BytesToUtf8(rtl::CodePage::Cp1251, reading->Blocks.front()));
        reading->Blocks.erase(reading->Blocks.begin());
        return code::Ok;
    });

    // The answer rests on the form of the data alone, whether or not a document is open.
    const auto send = [](SimDriver& s) {
        const std::string data = rtl::Utf8ToBytes(rtl::CodePage::Cp1251, s.Props().Str(prop::TLVData));
        return WellFormedTlv(data) ? code::Ok : code::InvalidParameter;
    };
    sim.Handle(method::FNSendTLV, send);
    sim.Handle(method::FNSendTLVOperation, send);
}

} // namespace kelvo
