// The simulated fiscal storage's archive reading: FNBeginReadArchive
// starts it, FNReadArchiveItem takes the document of DocumentNumber from
// the FN store, FNSaveArchive writes what was read to the file FileName, in
// a text format of the simulator's own (FNArchiveType 0: one line of fields
// a document; 1: a text for people), only the receipts with MarkingOnly.
// The file is written whole or not at all; its name is data.

#include "platform/kelvo/SimFN.h"
#include "platform/kelvo/SimSession.h"
#include "platform/kelvo/SimTablesFile.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"

#include <cstdio>
#include <vector>

namespace kelvo {

namespace {

constexpr int FileError = -30;

struct ArchiveReading {
    bool Open = false;
    std::vector<FNDocument> Items;
};

bool IsReceipt(int type)
{
    return type == fn::Receipt || type == fn::StrictForm || type == fn::CorrectionReceipt ||
           type == fn::CorrectionForm;
}

std::string When(const FNDocument& d)
{
    const TDateTimeParts t = DecodeDateTime(d.DateTime);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", t.Day, t.Month, t.Year, t.Hour, t.Minute);
    return text;
}

std::string Sum(const FNDocument& d)
{
    const int64_t kopecks = d.Summ.Count() / (Currency::Scale / 100);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(kopecks / 100),
                  static_cast<long long>(kopecks % 100));
    return text;
}

std::string FieldsFile(const std::vector<const FNDocument*>& documents)
{
    std::string text = std::string("FNARCHIVE;") + FNSerial + ";" + std::to_string(documents.size()) + "\r\n";
    for (const FNDocument* d : documents)
        text += std::to_string(d->Number) + ";" + std::to_string(d->Type) + ";" + When(*d) + ";" +
                std::to_string(d->FiscalSign) + ";" + std::to_string(d->Session) + ";" +
                std::to_string(d->OperationType) + ";" + Sum(*d) + "\r\n";
    return text;
}

std::string TextFile(const std::vector<const FNDocument*>& documents)
{
    std::string text = std::string("Архив ФН ") + FNSerial + ", документов: " + std::to_string(documents.size()) +
                       "\r\n";
    for (const FNDocument* d : documents) {
        text += "ФД " + std::to_string(d->Number) + " (тип " + std::to_string(d->Type) + ") от " + When(*d) +
                ", ФП " + std::to_string(d->FiscalSign);
        if (IsReceipt(d->Type))
            text += ", сумма " + Sum(*d);
        text += "\r\n";
    }
    return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, text);
}

} // namespace

void InstallFNArchive(SimDriver& sim, const std::shared_ptr<FNModel>& fn)
{
    auto reading = std::make_shared<ArchiveReading>();
    sim.Handle(method::FNBeginReadArchive, [reading](SimDriver&) {
        reading->Open = true;
        reading->Items.clear();
        return code::Ok;
    });
    sim.Handle(method::FNReadArchiveItem, [reading, fn](SimDriver& s) {
        if (!reading->Open)
            return fn::WrongState;
        const FNDocument* d = fn->Find(static_cast<uint32_t>(s.Props().Int(prop::DocumentNumber)));
        if (!d)
            return fn::NoData;
        reading->Items.push_back(*d);
        return code::Ok;
    });
    sim.Handle(method::FNSaveArchive, [reading](SimDriver& s) {
        const PropertyBag& p = s.Props();
        if (!reading->Open || reading->Items.empty())
            return fn::WrongState;
        const int type = p.Int(prop::FNArchiveType);
        if (type != 0 && type != 1)
            return code::InvalidParameter;
        std::vector<const FNDocument*> documents;
        for (const FNDocument& d : reading->Items)
            if (!p.Bool(prop::MarkingOnly) || IsReceipt(d.Type))
                documents.push_back(&d);
        std::string error;
        if (!WriteFileWhole(p.Str(prop::FileName), type == 0 ? FieldsFile(documents) : TextFile(documents), error)) {
            s.SetResultText(error);
            return FileError;
        }
        reading->Open = false;
        reading->Items.clear();
        return code::Ok;
    });
}

} // namespace kelvo
