// The simulated storage's registration reports and their results: the
// registration and re-registration append their report to the document
// store (SimFN.cpp) with the data the caller set; the results, the report
// as text and its tags answer from the stored reports.

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"

#include <string>

namespace kelvo {

namespace {

// One bit of the life state; once it is set, beginning, registering and re-registering are all
// refused.
bool FiscalModeClosed(const FNModel& model)
{
    return model.LifeState & fn::FiscalClosed;
}

// Copies the caller's properties as they are, without checking them. ReasonCode stays 0 here, so a
// value left in the property by an earlier call does not enter a first registration; BuildReport
// fills it in for a re-registration.
FNRegistrationData ReadRegistration(const PropertyBag& p)
{
    return {.INN = p.Str(prop::INN),
            .INNOFD = p.Str(prop::INNOFD),
            .KKTRegistrationNumber = p.Str(prop::KKTRegistrationNumber),
            .TaxType = p.Int(prop::TaxType),
            .WorkMode = p.Int(prop::WorkMode),
            .WorkModeEx = p.Int(prop::WorkModeEx),
            .ReasonCode = 0,
            .ReasonCodeEx = static_cast<uint32_t>(p.Int(prop::RegistrationReasonCodeEx))};
}

// Checks no state itself: the handlers must have refused a wrong life state before calling it,
// since the report is appended at once.
int BuildReport(SimDriver& s, FNModel& model, int type)
{
    PropertyBag& p = s.Props();
    FNRegistrationData data = ReadRegistration(p);
    if (type == fn::Reregistration)
        data.ReasonCode = p.Int(prop::RegistrationReasonCode);
    // The reference is to the stored document, so the data assigned next lands in the store, and
    // the number and sign returned to the caller are those of the stored report.
    FNDocument& report = model.Append(type, 0);
    report.Registration = data;
    // FiscalOpen is what the re-registration handler asks for, so a registration built here makes
    // a later re-registration possible.
    model.LifeState |= fn::Configured | fn::FiscalOpen;
    // The properties are signed 32-bit, so the casts keep the low 32 bits and a large value can
    // read back negative.
    p.Set({{prop::DocumentNumber, static_cast<int32_t>(report.Number)},
           {prop::FiscalSign, static_cast<int32_t>(report.FiscalSign)}});
    return code::Ok;
}

// Lowest byte first, in four bytes whatever the value: 1 gives 01 00 00 00.
std::string Le32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The report's tags as the storage keeps them: the tag's bytes, or empty
// when the report has no such tag.
std::string TagValue(const FNDocument& d, int tag)
{
    // Empty doubles as the sign for a missing tag, so a text field the caller left empty, such as
    // the INN, is also answered as having no data.
    const FNRegistrationData& r = d.Registration;
    switch (tag) {
    case 1018: return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, r.INN);
    case 1017: return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, r.INNOFD);
    case 1037: return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, r.KKTRegistrationNumber);
    case 1041: return FNSerial;
    case 1040: return Le32(d.Number);
    // A string of one byte is not empty even when that byte is zero, so a value of 0 still counts
    // as present.
    case 1062: return std::string(1, static_cast<char>(r.TaxType & 0xFF));
    case 1101: return d.Type == fn::Reregistration ? std::string(1, static_cast<char>(r.ReasonCode)) : std::string();
    // The extended reason is stored for both report types but given out only for a
    // re-registration, as in the printed text.
    case 1205: return d.Type == fn::Reregistration ? Le32(r.ReasonCodeEx) : std::string();
    default: return std::string();
    }
}

// The report as the register prints it; with tag numbers when asked.
std::string ReportText(const FNDocument& d, bool showTags)
{
    const FNRegistrationData& r = d.Registration;
    std::string text = d.Type == fn::Registration ? "ОТЧЕТ О РЕГИСТРАЦИИ" : "ОТЧЕТ ОБ ИЗМ. ПАРАМЕТРОВ РЕГИСТРАЦИИ";
    // The break leads each line, so the title needs none after it: tax type 1 gives "СНО: 1", or
    // "[1062] СНО: 1" when tags are shown.
    const auto line = [&text, showTags](int tag, const std::string& name, const std::string& value) {
        text += "\r\n";
        if (showTags)
            text += "[" + std::to_string(tag) + "] ";
        text += name + ": " + value;
    };
    line(1018, "ИНН", r.INN);
    line(1037, "РН ККТ", r.KKTRegistrationNumber);
    line(1017, "ИНН ОФД", r.INNOFD);
    line(1062, "СНО", std::to_string(r.TaxType));
    // A first registration has no reasons, so both lines are left out instead of printing zeros.
    if (d.Type == fn::Reregistration) {
        line(1101, "КОД ПРИЧИНЫ ПЕРЕРЕГ.", std::to_string(r.ReasonCode));
        line(1205, "КОДЫ ПРИЧИН ИЗМ. СВЕД.", std::to_string(r.ReasonCodeEx));
    }
    line(1041, "ФН", FNSerial);
    line(1040, "ФД", std::to_string(d.Number));
    line(1077, "ФП", std::to_string(d.FiscalSign));
    return text;
}

// Looks up by the number of the registration, not by the document number that BuildReport returns;
// null when there is no such report.
const FNDocument* NumberedRegistration(const FNModel& model, const PropertyBag& p)
{
    return model.Registration(p.Int(prop::RegistrationNumber));
}

} // namespace

// Each handler holds its own shared pointer, so the model lives as long as any of them.
void InstallFNRegistration(SimDriver& sim, std::shared_ptr<FNModel> model)
{
    // Only tests the state and records nothing, so the build handlers do not depend on a begin
    // having been called.
    sim.Handle(method::FNBeginRegistrationReport, [model](SimDriver&) {
        return FiscalModeClosed(*model) ? fn::WrongState : code::Ok;
    });
    sim.Handle(method::FNBuildRegistrationReport, [model](SimDriver& s) {
        return FiscalModeClosed(*model) ? fn::WrongState : BuildReport(s, *model, fn::Registration);
    });
    sim.Handle(method::FNBuildReregistrationReport, [model](SimDriver& s) {
        // There must be a fiscal mode open to change, and it must not have been closed since;
        // either failing leaves the store untouched.
        if (FiscalModeClosed(*model) || !(model->LifeState & fn::FiscalOpen))
            return fn::WrongState;
        return BuildReport(s, *model, fn::Reregistration);
    });
    sim.Handle(method::FNGetFiscalizationResult, [model](SimDriver& s) {
        const FNDocument* d = model->LastRegistration();
        if (!d)
            return fn::NoData;
        // Both result handlers fill the caller's properties through this one function, so they
        // differ only in how the report is found.
        SetRegistrationOutputs(s.Props(), *d);
        return code::Ok;
    });
    sim.Handle(method::FNGetFiscalizationResultByNumber, [model](SimDriver& s) {
        const FNDocument* d = NumberedRegistration(*model, s.Props());
        if (!d)
            return fn::NoData;
        SetRegistrationOutputs(s.Props(), *d);
        return code::Ok;
    });
    sim.Handle(method::FNGetDocumentAsString, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const FNDocument* d = NumberedRegistration(*model, p);
        // Here only type 1, a registration report, is answered; any other type is refused even if
        // the number matches a report.
        if (!d || p.Int(prop::RequestDocumentType) != 1)
            return fn::NoData;
        p.Set(prop::StringForPrinting, ReportText(*d, p.Bool(prop::ShowTagNumber)));
        return code::Ok;
    });
    sim.Handle(method::FNRequestRegistrationTLV, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const FNDocument* d = NumberedRegistration(*model, p);
        const int tag = p.Int(prop::TagNumber);
        // A missing report and a missing tag both become an empty value, so the single test below
        // covers the two.
        const std::string value = d ? TagValue(*d, tag) : std::string();
        if (value.empty())
            return fn::NoData;
        // The stored value is wrapped as a whole TLV item under the requested tag, then carried as
        // Cp1251 characters in a UTF-8 property; a caller needs the reverse conversion to get the
        // bytes.
        p.Set(prop::TLVData, rtl::BytesToUtf8(rtl::CodePage::Cp1251, FNTlv(tag, value)));
        return code::Ok;
    });
}

} // namespace kelvo
