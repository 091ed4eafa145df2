// The simulated fiscal storage's registration: the registration document
// (begun, its tags, built or cancelled) and the registration the FN keeps,
// which FNGetFiscalizationResult answers.
//
// A first registration or one with a new FN (ReportTypeInt 0 or 1) is
// taken only by an FN that is not fiscal yet, a re-registration (2) only by
// a fiscal one. Where the FN starts is the configuration value SimFNState:
// "fiscal" (registered, the default) or "ready" (not registered yet).

#include "platform/kelvo/SimDriver.h"

#include "platform/com/ComError.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Text.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace kelvo {

namespace {

// The FN's answer to a document its state does not allow.
constexpr int WrongFNState = 0x02;
constexpr int SessionIsOpen = 0x3C;

constexpr int FirstRegistration = 0;
// 1 is a registration with a new FN: neither of the two above.
constexpr int Reregistration = 2;

// FNLifeState: setup done (bit 0), fiscal mode (bit 1).
constexpr int LifeReady = 1;
constexpr int LifeFiscal = 3;

struct Registration {
    std::string INN;
    std::string RNM;
    int TaxType = 0;
    int WorkMode = 0;
    int Reason = 0;
    TDateTime Date;
    TDateTime Time;
    int Document = 0;
    uint32_t FiscalSign = 0;
};

struct FNRegistration {
    std::optional<Registration> Last;
    // ReportTypeInt of the open registration document.
    std::optional<int> OpenType;
};

bool StartsFiscal()
{
    const std::string value = rtl::LowerAscii(rtl::TrimBlanks(rtl::ConfigValueDef("SimFNState", "fiscal")));
    if (value == "fiscal")
        return true;
    if (value == "ready")
        return false;
    throw EOleException("Неверное значение SimFNState: \"" + value + "\" (fiscal или ready)");
}

// The registration the FN of the model was delivered with.
Registration Delivered()
{
    Registration r;
    r.INN = "7712345671";
    r.RNM = "0000000001023456";
    r.TaxType = 1;
    r.Date = CalendarDay(2026, 2, 2);
    r.Time = TDateTime(0.5);
    r.Document = 1;
    r.FiscalSign = 1874631952;
    return r;
}

// The local date and time of day, to the second.
std::pair<TDateTime, TDateTime> LocalNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    const TDateTime day = EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    const TDateTime time = EncodeDateTime({1899, 12, 30, local.tm_hour, local.tm_min, local.tm_sec});
    return {day, time};
}

// A fiscal sign that looks like one and differs from document to document.
uint32_t SignOf(int document, const std::string& inn)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : std::to_string(document) + inn)
        h = (h ^ c) * 16777619u;
    return h;
}

bool TakesType(const FNRegistration& fn, int type)
{
    return fn.Last ? type == Reregistration : type != Reregistration;
}

int Build(SimDriver& s, FNRegistration& fn, bool reregistration)
{
    if (!fn.OpenType)
        return WrongFNState;
    const int type = *fn.OpenType;
    // The registration report serves a first registration and a new FN,
    // the re-registration report a new FN (cash cores) and changed data.
    if (reregistration ? type == FirstRegistration : type == Reregistration)
        return WrongFNState;
    PropertyBag& p = s.Props();
    if (p.Str(prop::INN).empty() || p.Str(prop::KKTRegistrationNumber).empty())
        return code::InvalidParameter;
    Registration r;
    r.INN = p.Str(prop::INN);
    r.RNM = p.Str(prop::KKTRegistrationNumber);
    r.TaxType = p.Int(prop::TaxType);
    r.WorkMode = p.Int(prop::WorkMode);
    r.Reason = type == FirstRegistration ? 0 : p.Int(prop::RegistrationReasonCode);
    std::tie(r.Date, r.Time) = LocalNow();
    r.Document = p.Int(prop::OpenDocumentNumber) + 1;
    r.FiscalSign = SignOf(r.Document, r.INN);
    fn.Last = r;
    fn.OpenType.reset();
    p.Set({
        {prop::OpenDocumentNumber, int32_t{r.Document}},
        {prop::FNLifeState, LifeFiscal},
        {prop::DocumentNumber, int32_t{r.Document}},
        {prop::FiscalSign, static_cast<int32_t>(r.FiscalSign)},
    });
    return code::Ok;
}

} // namespace

void InstallRegistration(SimDriver& sim)
{
    auto fn = std::make_shared<FNRegistration>();
    PropertyBag& p = sim.Props();
    if (StartsFiscal()) {
        fn->Last = Delivered();
        p.Set(prop::FNLifeState, LifeFiscal);
    } else {
        p.Set({{prop::FNLifeState, LifeReady}, {prop::OpenDocumentNumber, 0}});
    }

    sim.Handle(method::FNBeginRegistrationReport, [fn](SimDriver& s) {
        PropertyBag& q = s.Props();
        const int type = q.Int(prop::ReportTypeInt);
        if (type < FirstRegistration || type > Reregistration)
            return code::InvalidParameter;
        if (q.Int(prop::FNSessionState) != 0)
            return SessionIsOpen;
        if (fn->OpenType || !TakesType(*fn, type))
            return WrongFNState;
        fn->OpenType = type;
        return code::Ok;
    });
    sim.Handle(method::FNSendTag, [fn](SimDriver& s) {
        // Tags belong to an open document: the registration or a receipt.
        return fn->OpenType || s.Props().Int(prop::ECRMode) == mode::DocumentOpen ? code::Ok : WrongFNState;
    });
    sim.Handle(method::FNBuildRegistrationReport, [fn](SimDriver& s) { return Build(s, *fn, false); });
    sim.Handle(method::FNBuildReregistrationReport, [fn](SimDriver& s) { return Build(s, *fn, true); });
    sim.Handle(method::FNCancelDocument, [fn](SimDriver&) {
        fn->OpenType.reset();
        return code::Ok;
    });
    sim.Handle(method::FNGetFiscalizationResult, [fn](SimDriver& s) {
        if (!fn->Last)
            return WrongFNState;
        const Registration& r = *fn->Last;
        s.Props().Set({
            {prop::Date, r.Date},
            {prop::Time, r.Time},
            {prop::INN, r.INN},
            {prop::KKTRegistrationNumber, r.RNM},
            {prop::TaxType, int32_t{r.TaxType}},
            {prop::WorkMode, int32_t{r.WorkMode}},
            {prop::RegistrationReasonCode, int32_t{r.Reason}},
            {prop::DocumentNumber, int32_t{r.Document}},
            {prop::FiscalSign, static_cast<int32_t>(r.FiscalSign)},
            {prop::FiscalSignAsString, std::to_string(r.FiscalSign)},
        });
        return code::Ok;
    });
    // The storage's last document is the last one the register made.
    sim.Extend(method::FNGetStatus, [](SimDriver& s) {
        s.Props().Set(prop::DocumentNumber, int32_t{s.Props().Int(prop::OpenDocumentNumber)});
        return code::Ok;
    });
}

} // namespace kelvo
