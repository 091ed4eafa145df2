// The simulated fiscal storage's registration: the registration document
// (begun, built or cancelled; its tags are taken by SimFNTags), the registration and
// re-registration reports it appends to the FN's document store (SimFN.cpp)
// with the data the caller set, and the results, the report as text and its
// tags answered from the stored reports.
//
// A first registration or one with a new FN (ReportTypeInt 0 or 1) is
// taken only by an FN that is not fiscal yet, a re-registration (2) only by
// a fiscal one; none once the fiscal mode is closed.

#include "platform/kelvo/SimFN.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/CodePage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelvo {

namespace {

constexpr int SessionIsOpen = 0x3C;

constexpr int FirstRegistration = 0;
constexpr int Reregistration = 2;

bool TakesType(const FNModel& model, int type)
{
    if (model.FiscalModeClosed())
        return false;
    return model.Fiscal() ? type == Reregistration : type != Reregistration;
}

int Build(SimDriver& s, FNModel& model, bool reregistration)
{
    if (!model.OpenRegistration)
        return fn::WrongState;
    const int type = *model.OpenRegistration;
    // The registration report serves a first registration and a new FN,
    // the re-registration report a new FN (cash cores) and changed data.
    if (reregistration ? type == FirstRegistration : type == Reregistration)
        return fn::WrongState;
    PropertyBag& p = s.Props();
    if (p.Str(prop::INN).empty() || p.Str(prop::KKTRegistrationNumber).empty())
        return code::InvalidParameter;
    FNDocument& report = model.Append(reregistration ? fn::Reregistration : fn::Registration, 0);
    report.Registration = {.INN = p.Str(prop::INN),
                           .INNOFD = p.Str(prop::INNOFD),
                           .KKTRegistrationNumber = p.Str(prop::KKTRegistrationNumber),
                           .TaxType = p.Int(prop::TaxType),
                           .WorkMode = p.Int(prop::WorkMode),
                           .WorkModeEx = p.Int(prop::WorkModeEx),
                           .ReasonCode = type == FirstRegistration ? 0 : p.Int(prop::RegistrationReasonCode),
                           .ReasonCodeEx = static_cast<uint32_t>(p.Int(prop::RegistrationReasonCodeEx))};
    model.OpenRegistration.reset();
    SetLifeState(p, model, model.LifeState | fn::Configured | fn::FiscalOpen);
    // The register counts the report among its own documents as well.
    p.Set({{prop::OpenDocumentNumber, int32_t{p.Int(prop::OpenDocumentNumber) + 1}},
           {prop::DocumentNumber, static_cast<int32_t>(report.Number)},
           {prop::FiscalSign, static_cast<int32_t>(report.FiscalSign)}});
    return code::Ok;
}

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
    const FNRegistrationData& r = d.Registration;
    switch (tag) {
    case 1018: return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, r.INN);
    case 1017: return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, r.INNOFD);
    case 1037: return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, r.KKTRegistrationNumber);
    case 1041: return FNSerial;
    case 1040: return Le32(d.Number);
    case 1062: return std::string(1, static_cast<char>(r.TaxType & 0xFF));
    case 1101: return d.Type == fn::Reregistration ? std::string(1, static_cast<char>(r.ReasonCode)) : std::string();
    case 1205: return d.Type == fn::Reregistration ? Le32(r.ReasonCodeEx) : std::string();
    default: return std::string();
    }
}

// The report as the register prints it; with tag numbers when asked.
std::string ReportText(const FNDocument& d, bool showTags)
{
    const FNRegistrationData& r = d.Registration;
    std::string text = d.Type == fn::Registration ? "ОТЧЕТ О РЕГИСТРАЦИИ" : "ОТЧЕТ ОБ ИЗМ. ПАРАМЕТРОВ РЕГИСТРАЦИИ";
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
    if (d.Type == fn::Reregistration) {
        line(1101, "КОД ПРИЧИНЫ ПЕРЕРЕГ.", std::to_string(r.ReasonCode));
        line(1205, "КОДЫ ПРИЧИН ИЗМ. СВЕД.", std::to_string(r.ReasonCodeEx));
    }
    line(1041, "ФН", FNSerial);
    line(1040, "ФД", std::to_string(d.Number));
    line(1077, "ФП", std::to_string(d.FiscalSign));
    return text;
}

const FNDocument* NumberedRegistration(const FNModel& model, const PropertyBag& p)
{
    return model.Registration(p.Int(prop::RegistrationNumber));
}

} // namespace

void InstallRegistration(SimDriver& sim, const std::shared_ptr<FNModel>& model)
{
    sim.Handle(method::FNBeginRegistrationReport, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const int type = p.Int(prop::ReportTypeInt);
        if (type < FirstRegistration || type > Reregistration)
            return code::InvalidParameter;
        if (p.Int(prop::FNSessionState) != 0)
            return SessionIsOpen;
        if (model->OpenRegistration || !TakesType(*model, type))
            return fn::WrongState;
        model->OpenRegistration = type;
        return code::Ok;
    });
    sim.Handle(method::FNBuildRegistrationReport, [model](SimDriver& s) { return Build(s, *model, false); });
    sim.Handle(method::FNBuildReregistrationReport, [model](SimDriver& s) { return Build(s, *model, true); });
    sim.Handle(method::FNCancelDocument, [model](SimDriver&) {
        model->OpenRegistration.reset();
        return code::Ok;
    });
    // Before any registration the FN is in the wrong state for a result; a
    // number it does not hold is no data.
    sim.Handle(method::FNGetFiscalizationResult, [model](SimDriver& s) {
        const FNDocument* d = model->LastRegistration();
        if (!d)
            return fn::WrongState;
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
        if (!d || p.Int(prop::RequestDocumentType) != 1)
            return fn::NoData;
        p.Set(prop::StringForPrinting, ReportText(*d, p.Bool(prop::ShowTagNumber)));
        return code::Ok;
    });
    sim.Handle(method::FNRequestRegistrationTLV, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const FNDocument* d = NumberedRegistration(*model, p);
        const int tag = p.Int(prop::TagNumber);
        const std::string value = d ? TagValue(*d, tag) : std::string();
        if (value.empty())
            return fn::NoData;
        p.Set(prop::TLVData, rtl::BytesToUtf8(rtl::CodePage::Cp1251, FNTlv(tag, value)));
        return code::Ok;
    });
}

} // namespace kelvo
