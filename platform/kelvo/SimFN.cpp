// The simulated fiscal storage: its life phase, validity, resources and key
// update, the sessions it records, and its store of fiscal documents with
// the searches that answer from it. Every operation that makes a document
// appends it to the store.
//
// Where the FN starts is the configuration value SimFNState: "fiscal"
// (registered, with a short history; the default) or "ready" (not
// registered yet, no documents).

#include "platform/kelvo/SimFN.h"

#include "platform/com/ComError.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kelvo {

namespace {

// Documents other than registrations still to reach the OFD are the ones
// without a ticket; the storage holds about 250000 documents for five years.
constexpr int FiveYearCapacity = 250000;
// FNGetFreeMemoryResource takes one off this for each document without a ticket.
constexpr int ThirtyDayCapacityKb = 1024;
// Re-registration reports one storage takes.
constexpr int TotalRegistrations = 30;

// A date-time is a count of days with the time as its fraction, so cutting the fraction leaves
// midnight of that day.
double DatePart(TDateTime value)
{
    return static_cast<double>(static_cast<int64_t>(value.Value));
}

TDateTime At(int year, int month, int day, int hour, int minute)
{
    return EncodeDateTime({year, month, day, hour, minute, 0, 0});
}

// A fiscal sign of the storage's own: the same document always gets the same.
uint32_t SignOf(uint32_t number, double when)
{
    // The time goes in as whole seconds, so two moments within one second give the same sign for a
    // number. The double is cut to 64 bits before 32, because converting it straight to a 32-bit
    // type is undefined once it is out of range. The multiplications wrap, as unsigned arithmetic
    // may.
    uint32_t sign = number * 2654435761U;
    sign ^= static_cast<uint32_t>(static_cast<int64_t>(when * 86400.0));
    return sign * 40503U + 0x9E37U;
}

// The kinds that count towards a session's receipt number and that have a QR code.
bool IsReceipt(int type)
{
    return type == fn::Receipt || type == fn::StrictForm || type == fn::CorrectionReceipt ||
           type == fn::CorrectionForm;
}

bool StartsFiscal()
{
    // Case and surrounding blanks do not matter: " Ready " is accepted. Any other word throws, and
    // since InstallFN runs in the driver's constructor, the creation fails.
    const std::string value = rtl::LowerAscii(rtl::TrimBlanks(rtl::ConfigValueDef("SimFNState", "fiscal")));
    if (value == "fiscal")
        return true;
    if (value == "ready")
        return false;
    throw EOleException("Неверное значение SimFNState: \"" + value + "\" (fiscal или ready)");
}

// A short history: the registration, two sessions with receipts of every
// kind, a re-registration between them, a calculation-state report.
void Seed(FNModel& model)
{
    // Each registration document takes a copy of this, so the changes made further down reach the
    // re-registration and leave the first registration at TaxType 1.
    FNRegistrationData reg{.INN = "7712345671",
                           .INNOFD = "7704211201",
                           .KKTRegistrationNumber = "0000000001027482",
                           .TaxType = 1,
                           .WorkMode = 0};
    const auto add = [&model](int type, int session, TDateTime when, bool ticket) -> FNDocument& {
        FNDocument& d = model.Append(type, session);
        // Append stamped the document with the present time and a sign made from it. Both are
        // replaced, the sign after the date, so the history is the same on every run.
        d.DateTime = when;
        d.FiscalSign = SignOf(d.Number, when.Value);
        d.Ticket = ticket;
        return d;
    };
    FNDocument& registration = add(fn::Registration, 0, At(2026, 2, 2, 12, 0), true);
    registration.Registration = reg;
    // The sign printed on the FN's registration card.
    registration.FiscalSign = 1874631952;
    add(fn::OpenSession, 40, At(2026, 3, 2, 9, 0), true);
    FNDocument& sale = add(fn::Receipt, 40, At(2026, 3, 2, 9, 15), true);
    sale.OperationType = 1;
    // Currency counts in units of 1/Scale, so this is 1250.00. Sums with a fraction are multiplied
    // before the division to stay exact: 3005 * Scale / 10 is 300.50.
    sale.Summ = Currency::FromCount(1250 * Currency::Scale);
    FNDocument& correction = add(fn::CorrectionReceipt, 40, At(2026, 3, 2, 11, 40), true);
    correction.OperationType = 1;
    correction.Summ = Currency::FromCount(100 * Currency::Scale);
    FNDocument& form = add(fn::StrictForm, 40, At(2026, 3, 2, 14, 5), true);
    form.OperationType = 1;
    form.Summ = Currency::FromCount(3005 * Currency::Scale / 10);
    add(fn::CloseSession, 40, At(2026, 3, 2, 20, 0), true);
    reg.TaxType = 3;
    reg.ReasonCode = 4;
    reg.ReasonCodeEx = 1U << 7;
    add(fn::Reregistration, 0, At(2026, 3, 10, 10, 30), true).Registration = reg;
    add(fn::OpenSession, 41, At(2026, 3, 16, 9, 0), true);
    FNDocument& formCorrection = add(fn::CorrectionForm, 41, At(2026, 3, 16, 10, 10), true);
    formCorrection.OperationType = 2;
    formCorrection.Summ = Currency::FromCount(50 * Currency::Scale);
    FNDocument& refund = add(fn::Receipt, 41, At(2026, 3, 16, 12, 45), false);
    refund.OperationType = 2;
    refund.Summ = Currency::FromCount(999 * Currency::Scale / 10);
    add(fn::CloseSession, 41, At(2026, 3, 16, 21, 0), false);
    FNDocument& report = add(fn::CalculationReport, 0, At(2026, 3, 17, 8, 0), false);
    // The two are the refund and the closing of session 41, the documents above without a ticket.
    // The report has none either, so a count made after seeding finds 3.
    report.UnconfirmedCount = 2;
    report.FirstUnconfirmed = refund.DateTime;
    // Marks session 41 as recorded at both ends, so StoreSessionOpened and StoreSessionClosed do
    // not append its documents a second time.
    model.LastOpened = 41;
    model.LastClosed = 41;
}

// The unconfirmed documents: those the OFD sent no ticket for yet.
const FNDocument* FirstUnconfirmed(const FNModel& model, int& count)
{
    // The store is in order of creation, so the first match is the oldest. The result points into
    // the store and is null, with count 0, when every document has its ticket.
    const FNDocument* first = nullptr;
    count = 0;
    for (const FNDocument& d : model.Documents)
        if (!d.Ticket) {
            ++count;
            if (!first)
                first = &d;
        }
    return first;
}

void SetDateTime(PropertyBag& p, com::DispId date, com::DispId time, TDateTime value)
{
    // The whole days go to the date property and the rest to the time property: a value ending in
    // .375 gives a time of 0.375, which is 9:00.
    const double day = DatePart(value);
    p.Set(date, TDateTime(day));
    p.Set(time, TDateTime(value.Value - day));
}

int FindDocument(SimDriver& s, FNModel& model)
{
    PropertyBag& p = s.Props();
    // An unknown number answers NoData before any property is written, so the caller's values stay
    // as they were.
    const FNDocument* d = model.Find(static_cast<uint32_t>(p.Int(prop::DocumentNumber)));
    if (!d)
        return fn::NoData;
    p.Set({{prop::DocumentType, int32_t{d->Type}}, {prop::OFDTicketReceived, d->Ticket}});
    SetDocumentOutputs(p, *d);
    switch (d->Type) {
    case fn::Registration:
    case fn::Reregistration:
        SetRegistrationOutputs(p, *d);
        break;
    case fn::OpenSession:
    case fn::CloseSession:
        // SessionNumber is also the register's own session count, so it is put aside before the
        // search overwrites it. Only the first search saves it: with the count at 42, finding
        // session 40 saves 42, and finding session 41 next must not save the 40 now shown.
        // RestoreSession brings 42 back.
        if (!model.SavedSession)
            model.SavedSession = p.Int(prop::SessionNumber);
        p.Set(prop::SessionNumber, int32_t{d->Session});
        break;
    case fn::Receipt:
    case fn::StrictForm:
    case fn::CorrectionReceipt:
    case fn::CorrectionForm:
        p.Set({{prop::OperationType, int32_t{d->OperationType}}, {prop::Summ1, d->Summ}});
        break;
    case fn::CloseFiscalMode: {
        // The closing document holds no registration data of its own, so it shows that of the
        // latest registration, or empty texts if there was none.
        const FNDocument* reg = model.LastRegistration();
        p.Set({{prop::INN, reg ? reg->Registration.INN : std::string()},
               {prop::KKTRegistrationNumber, reg ? reg->Registration.KKTRegistrationNumber : std::string()}});
        break;
    }
    case fn::CalculationReport:
        p.Set(prop::DocumentCount, int32_t{d->UnconfirmedCount});
        // With nothing unconfirmed when the report was made, this date is a default TDateTime.
        SetDateTime(p, prop::Date2, prop::Time2, d->FirstUnconfirmed);
        break;
    default:
        break;
    }
    return code::Ok;
}

// "t=20260302T0915&s=1250.00&fn=...&i=3&fp=...&n=1", as a receipt's QR code.
std::string Barcode(const FNDocument& d)
{
    const TDateTimeParts t = DecodeDateTime(d.DateTime);
    char when[32];
    std::snprintf(when, sizeof when, "%04d%02d%02dT%02d%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute);
    // Whole kopecks, with any smaller part dropped. 1250.00 becomes 125000, printed as 1250 and a
    // remainder padded to 00.
    const int64_t kopecks = d.Summ.Count() / (Currency::Scale / 100);
    char sum[32];
    std::snprintf(sum, sizeof sum, "%lld.%02lld", static_cast<long long>(kopecks / 100),
                  static_cast<long long>(kopecks % 100));
    return std::string("t=") + when + "&s=" + sum + "&fn=" + FNSerial + "&i=" + std::to_string(d.Number) +
           "&fp=" + std::to_string(d.FiscalSign) + "&n=" + std::to_string(d.OperationType);
}

// The register's receipts (SimReceipt): the first item or the opening gives
// the receipt's operation, a receipt that opened the session stores the
// session's report, and a closed receipt is stored with what was paid for
// it (the payments less the change).
void InstallReceipts(SimDriver& sim, const std::shared_ptr<FNModel>& model)
{
    // Receipt types 0 to 3 (sale, purchase, sale return, purchase return).
    static constexpr int Operations[] = {1, 3, 2, 4};
    const auto begin = [model](SimDriver& s, int type) {
        // Comes before StoreSessionOpened, which reads SessionNumber: a number left there by a
        // search would otherwise be recorded as a newly opened session.
        RestoreSession(s.Props(), *model);
        StoreSessionOpened(s.Props(), *model);
        // The first step of a receipt decides its operation and later items do not change it. A
        // type outside 0 to 3 leaves it unset, and the close then falls back to 1.
        if (!model->ReceiptOperation && type >= 0 && type < 4)
            model->ReceiptOperation = Operations[type];
        return code::Ok;
    };
    const std::pair<com::DispId, int> items[] = {
        {method::Sale, 0}, {method::SaleEx, 0}, {method::Buy, 1}, {method::ReturnSale, 2}, {method::ReturnBuy, 3},
    };
    for (const auto& entry : items) {
        const int type = entry.second;
        // Extend runs this only after the receipt's own handler answered 0, so a refused item
        // neither sets the operation nor records a session.
        sim.Extend(entry.first, [begin, type](SimDriver& s) { return begin(s, type); });
    }
    sim.Extend(method::OpenCheck, [begin, model](SimDriver& s) {
        // A new receipt starts without positions, tags or a correction mark from an earlier draft.
        model->Draft = {};
        return begin(s, s.Props().Int(prop::CheckType));
    });

    // The order matters: a close adds up the first paymentCount entries, 4 for the plain closes
    // and 16 for CloseCheckEx.
    const com::DispId payments[] = {prop::Summ1,  prop::Summ2,  prop::Summ3,  prop::Summ4,  prop::Summ5,
                                    prop::Summ6,  prop::Summ7,  prop::Summ8,  prop::Summ9,  prop::Summ10,
                                    prop::Summ11, prop::Summ12, prop::Summ13, prop::Summ14, prop::Summ15,
                                    prop::Summ16};
    const auto close = [model, payments](SimDriver& s, size_t paymentCount) {
        PropertyBag& p = s.Props();
        Currency paid;
        for (size_t i = 0; i < paymentCount; ++i)
            paid += p.Value(payments[i]).AsCurrency();
        RestoreSession(p, *model);
        // Must be read before StoreReceipt, which empties the draft and the correction mark with
        // it.
        const int type = model->Draft.Correction ? fn::CorrectionReceipt : fn::Receipt;
        FNDocument& receipt = StoreReceipt(*model, type, p.Int(prop::SessionNumber));
        receipt.OperationType = model->ReceiptOperation.value_or(1);
        // Payments of 1000 and 300 with 50 of change store 1250. The handler of the close has
        // already run, so Change belongs to this receipt.
        receipt.Summ = paid - p.Value(prop::Change).AsCurrency();
        model->ReceiptOperation.reset();
        return code::Ok;
    };
    for (com::DispId plain : {method::CloseCheck, method::CloseCheckWithKPK, method::CloseCheckBel})
        sim.Extend(plain, [close](SimDriver& s) { return close(s, 4); });
    sim.Extend(method::CloseCheckEx, [close](SimDriver& s) { return close(s, 16); });
    for (com::DispId cancel : {method::CancelCheck, method::SysAdminCancelCheck})
        sim.Extend(cancel, [model](SimDriver&) {
            // A cancelled receipt adds no document, and everything gathered for it is cleared so
            // that the next receipt does not inherit its operation, positions or correction.
            model->ReceiptOperation.reset();
            model->Draft = {};
            model->CorrectionOpen = false;
            return code::Ok;
        });
}

} // namespace

FNDocument& FNModel::Append(int type, int session)
{
    FNDocument d;
    // Numbers follow on from the last document. The caller gets a reference to the stored copy and
    // fills in what its kind needs; a caller that changes the date has to make the sign again, as
    // Seed does.
    d.Number = LastNumber() + 1;
    d.Type = type;
    d.Session = session;
    d.DateTime = RegisterNow();
    d.FiscalSign = SignOf(d.Number, d.DateTime.Value);
    Documents.push_back(d);
    return Documents.back();
}

FNDocument& StoreReceipt(FNModel& model, int type, int session)
{
    // Counted before the new document joins the store: two receipts already in the session make
    // this one number 3, and the first of a session gets 1.
    int earlier = 0;
    for (const FNDocument& d : model.Documents)
        if (d.Session == session && IsReceipt(d.Type))
            ++earlier;
    FNDocument& receipt = model.Append(type, session);
    receipt.ReceiptNumber = earlier + 1;
    receipt.Positions = std::move(model.Draft.Positions);
    receipt.Tags = std::move(model.Draft.Tags);
    // Resets what the moves above left behind, along with the draft's other fields.
    model.Draft = {};
    return receipt;
}

// Gives the first match, or null. The pointer leads into the caller's vector and holds while that
// vector is unchanged.
const FNTag* fn::FindTag(const std::vector<FNTag>& tags, int number)
{
    for (const FNTag& tag : tags)
        if (tag.Number == number)
            return &tag;
    return nullptr;
}

// For tags that may repeat: the matches come in their original order, and the result is empty when
// there are none.
std::vector<const FNTag*> fn::FindTags(const std::vector<FNTag>& tags, int number)
{
    std::vector<const FNTag*> found;
    for (const FNTag& tag : tags)
        if (tag.Number == number)
            found.push_back(&tag);
    return found;
}

const FNDocument* FNModel::Find(uint32_t number) const
{
    for (const FNDocument& d : Documents)
        if (d.Number == number)
            return &d;
    return nullptr;
}

const FNDocument* FNModel::Registration(int n) const
{
    int seen = 0;
    // n counts from 1, and seen goes up only on registrations and re-registrations. In the seeded
    // history 1 is the registration and 2 the re-registration; 0 or a number past the last gives
    // null.
    for (const FNDocument& d : Documents)
        if ((d.Type == fn::Registration || d.Type == fn::Reregistration) && ++seen == n)
            return &d;
    return nullptr;
}

const FNDocument* FNModel::LastRegistration() const
{
    // With no registration the count is 0, for which Registration gives null.
    return Registration(RegistrationCount());
}

int FNModel::RegistrationCount() const
{
    int count = 0;
    for (const FNDocument& d : Documents)
        if (d.Type == fn::Registration || d.Type == fn::Reregistration)
            ++count;
    return count;
}

std::optional<std::string> FNCommandAnswer(const std::string& sent)
{
    // The key update of the OKP service: FE E1 and the 4-byte access field.
    if (sent.size() < 2 || static_cast<uint8_t>(sent[0]) != 0xFE || static_cast<uint8_t>(sent[1]) != 0xE1)
        return std::nullopt;
    // Two command bytes and the 4-byte field make 6; any other length is answered with the single
    // byte FE.
    return std::string(1, static_cast<char>(sent.size() == 6 ? fn::UpdatedKeys : 0xFE));
}

std::string FNTlv(int tag, const std::string& value)
{
    std::string item;
    // Tag and length are two bytes each, lowest first: tag 0x0412 with a 3-byte value starts 12 04
    // 03 00. The length field has 16 bits, so a value may have up to 65535 bytes.
    item += static_cast<char>(tag & 0xFF);
    item += static_cast<char>((tag >> 8) & 0xFF);
    item += static_cast<char>(value.size() & 0xFF);
    item += static_cast<char>((value.size() >> 8) & 0xFF);
    return item + value;
}

void SetDocumentOutputs(PropertyBag& p, const FNDocument& d)
{
    SetDateTime(p, prop::Date, prop::Time, d.DateTime);
    // A sign with its top bit set turns negative in the 32-bit property, while the text keeps it
    // unsigned: 0x80000001 shows as -2147483647 and as "2147483649".
    p.Set({{prop::DocumentNumber, static_cast<int32_t>(d.Number)},
           {prop::FiscalSign, static_cast<int32_t>(d.FiscalSign)},
           {prop::FiscalSignAsString, std::to_string(d.FiscalSign)}});
}

void SetRegistrationOutputs(PropertyBag& p, const FNDocument& d)
{
    const FNRegistrationData& r = d.Registration;
    SetDocumentOutputs(p, d);
    p.Set({{prop::INN, r.INN},
           {prop::INNOFD, r.INNOFD},
           {prop::KKTRegistrationNumber, r.KKTRegistrationNumber},
           {prop::TaxType, int32_t{r.TaxType}},
           {prop::WorkMode, int32_t{r.WorkMode}},
           {prop::WorkModeEx, int32_t{r.WorkModeEx}},
           {prop::RegistrationReasonCode, int32_t{r.ReasonCode}},
           {prop::RegistrationReasonCodeEx, static_cast<int32_t>(r.ReasonCodeEx)}});
}

void SetLifeState(PropertyBag& p, FNModel& model, int state)
{
    // The state is kept in the model and in the property; changing it here keeps the two equal.
    model.LifeState = state;
    p.Set(prop::FNLifeState, int32_t{state});
}

void RestoreSession(PropertyBag& p, FNModel& model)
{
    if (model.SavedSession) {
        p.Set(prop::SessionNumber, int32_t{*model.SavedSession});
        // Cleared so that the next search can save the count again; with nothing saved, the call
        // changes nothing.
        model.SavedSession.reset();
    }
}

void StoreSessionOpened(PropertyBag& p, FNModel& model)
{
    const int session = p.Int(prop::SessionNumber);
    // State 1 is an open session. The comparison with LastOpened lets every step of a receipt call
    // this, while the opening is stored once per session.
    if (p.Int(prop::FNSessionState) == 1 && session != model.LastOpened) {
        model.LastOpened = session;
        model.Append(fn::OpenSession, session);
    }
}

void StoreSessionClosed(PropertyBag& p, FNModel& model)
{
    const int session = p.Int(prop::SessionNumber);
    // Looks at the number alone, not at the session's state, so the caller decides when the
    // session counts as closed.
    if (session != model.LastClosed) {
        model.LastClosed = session;
        model.Append(fn::CloseSession, session);
    }
}

FNDocument& StoreCalculationReport(FNModel& model)
{
    int count = 0;
    // Counting and copying the date come before Append: the report stays out of its own figures,
    // and the pointer into the store is not used after the store has grown.
    const FNDocument* first = FirstUnconfirmed(model, count);
    const TDateTime firstDate = first ? first->DateTime : TDateTime();
    FNDocument& report = model.Append(fn::CalculationReport, 0);
    report.UnconfirmedCount = count;
    report.FirstUnconfirmed = firstDate;
    // Its sign has the top bit set, as most signs do (pages show it unsigned).
    report.FiscalSign |= 0x80000000U;
    return report;
}

std::shared_ptr<FNModel> InstallFN(SimDriver& sim)
{
    // The handlers below hold this model by shared pointer, as does the driver, so they all work
    // on the same documents.
    auto model = std::make_shared<FNModel>();
    PropertyBag& props = sim.Props();
    if (StartsFiscal()) {
        Seed(*model);
        SetLifeState(props, *model, fn::Configured | fn::FiscalOpen);
    } else {
        // A new register: its FN is set up, not registered, and holds nothing.
        SetLifeState(props, *model, fn::Configured);
        props.Set(prop::OpenDocumentNumber, 0);
    }
    props.Set({{prop::FNMarkingFillPercentage, 0}, {prop::UpdateKeysResultCode, 0}, {prop::UpdateKeysStatus, 0}});

    sim.Handle(method::FNGetStatus, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        p.Set({{prop::FNLifeState, int32_t{model->LifeState}},
               {prop::FNCurrentDocument, 0},
               {prop::FNDocumentData, 0},
               {prop::FNWarningFlags, 0},
               {prop::SerialNumber, FNSerial},
               {prop::DocumentNumber, static_cast<int32_t>(model->LastNumber())}});
        SetDateTime(p, prop::Date, prop::Time, RegisterNow());
        return code::Ok;
    });
    sim.Handle(method::FNGetExpirationTime, [model](SimDriver& s) {
        // The first registration is not a re-registration. The seeded history has 2, so 1 is done
        // and 29 are left; an unregistered storage would give -1, which max turns into 0.
        const int done = std::max(model->RegistrationCount() - 1, 0);
        s.Props().Set({{prop::Date, CalendarDay(2028, 6, 30)},
                       {prop::RegistrationNumber, int32_t{done}},
                       {prop::FreeRegistration, int32_t{TotalRegistrations - done}}});
        return code::Ok;
    });
    sim.Handle(method::FNFindDocument, [model](SimDriver& s) { return FindDocument(s, *model); });
    sim.Handle(method::FNReadFiscalBarcode, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        const FNDocument* d = model->Find(static_cast<uint32_t>(p.Int(prop::DocumentNumber)));
        if (!d || !IsReceipt(d->Type))
            return fn::NoData;
        p.Set(prop::BarCode, Barcode(*d));
        return code::Ok;
    });

    // Sessions are SimSession's; a status query puts back the session count
    // a search showed another session's number in.
    for (com::DispId status : {method::GetECRStatus, method::GetShortECRStatus})
        sim.Extend(status, [model](SimDriver& s) {
            RestoreSession(s.Props(), *model);
            return code::Ok;
        });
    sim.Handle(method::FNGetCurrentSessionParams, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        // The session number is read right after, so a number shown by a search has to be put back
        // first.
        RestoreSession(p, *model);
        const int session = p.Int(prop::SessionNumber);
        int receipts = 0;
        if (p.Int(prop::FNSessionState) == 1)
            for (const FNDocument& d : model->Documents)
                if (d.Session == session && IsReceipt(d.Type))
                    ++receipts;
        p.Set(prop::ReceiptNumber, int32_t{receipts});
        return code::Ok;
    });

    sim.Handle(method::FNBeginCloseFiscalMode, [model](SimDriver& s) {
        return model->Fiscal() && s.Props().Int(prop::FNSessionState) == 0 ? code::Ok : fn::WrongState;
    });
    sim.Handle(method::FNCloseFiscalMode, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        // Checked again here, because a caller can reach this method without
        // FNBeginCloseFiscalMode.
        if (!model->Fiscal() || p.Int(prop::FNSessionState) != 0)
            return fn::WrongState;
        // Adds the closed bit and keeps the earlier ones.
        SetLifeState(p, *model, model->LifeState | fn::FiscalClosed);
        SetDocumentOutputs(p, model->Append(fn::CloseFiscalMode, 0));
        return code::Ok;
    });
    sim.Handle(method::FNGetFreeMemoryResource, [model](SimDriver& s) {
        int unconfirmed = 0;
        FirstUnconfirmed(*model, unconfirmed);
        // Every stored document takes one: the 12 seeded ones leave 249988 of 250000.
        s.Props().Set({{prop::FN5YearResource, int32_t{FiveYearCapacity - static_cast<int>(model->Documents.size())}},
                       {prop::FN30DayResource, int32_t{ThirtyDayCapacityKb - unconfirmed}}});
        return code::Ok;
    });
    sim.Handle(method::FNGetDocumentSize, [model](SimDriver& s) {
        int unconfirmed = 0;
        FirstUnconfirmed(*model, unconfirmed);
        s.Props().Set({{prop::DocumentSize, int32_t{unconfirmed > 0 ? 312 : 0}}, {prop::NotificationSize, 0}});
        return code::Ok;
    });
    // Every document waits for the OFD's ticket until it has one.
    sim.Extend(method::FNGetInfoExchangeStatus, [model](SimDriver& s) {
        PropertyBag& p = s.Props();
        int count = 0;
        // DocumentNumber gets the oldest waiting document and is left as it was when none waits.
        const FNDocument* first = FirstUnconfirmed(*model, count);
        p.Set(prop::MessageCount, int32_t{count});
        if (first)
            p.Set(prop::DocumentNumber, static_cast<int32_t>(first->Number));
        return code::Ok;
    });

    // Works through Extend, so the handlers of the receipt methods must be installed by now; a
    // later Handle for one of them would drop this work.
    InstallReceipts(sim, model);
    return model;
}

} // namespace kelvo
