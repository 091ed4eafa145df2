/*
 * Wraps the one global driver object for the wizard: table access, tags, report calls and the
 * whole registration. Driver calls pass their arguments and results through properties of that
 * shared object, so each sequence of set, call and read holds the session lock throughout. The
 * helpers lock again inside their callers, which relies on the same thread being able to take the
 * lock repeatedly. Nonzero result codes become exceptions, and report calls are first repeated
 * while the register is busy. CreateDriver must come before all of this, or RequireDriver raises.
 */
#include "wizard/WizardDriver.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "wizard/RegParams.h"

#include <memory>
#include <mutex>
#include <thread>

TKelvo* WizardDriver = nullptr;

namespace {

TKelvo& Drv()
{
    return RequireDriver();
}

void RaiseDriverError(TKelvo& D, int Code)
{
    // The description is asked of the driver, not derived from Code, so raise before making
    // another driver call.
    if (Code != 0)
        RaiseError("Ошибка " + std::to_string(Code) + ", " + D.ResultCodeDescription().toStdString());
}

// Only 93 ("no such field") gives the default; any other failure raises.
bool ReadCellDef(TKelvo& D, int Table, int Row, int Field)
{
    // The table number is worked out as an argument, so whatever that needs from the driver is
    // finished before the cell is selected.
    DriverCore::SelectCell(D, CorrectTableNumber(Table), Row, Field);
    const int code = D.ReadTable();
    if (code == 93)
        return false;
    RaiseDriverError(D, code);
    return true;
}

void ReadCell(TKelvo& D, int Table, int Row, int Field)
{
    DriverCore::SelectCell(D, CorrectTableNumber(Table), Row, Field);
    RaiseDriverError(D, D.ReadTable());
}

// Guards Timing(); take it for every access to that object.
std::mutex& TimingLock()
{
    static std::mutex lock;
    return lock;
}

TBusyTiming& Timing()
{
    static TBusyTiming timing;
    return timing;
}

std::chrono::milliseconds Now(const TBusyTiming& t)
{
    if (t.Now)
        return t.Now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void Pause(const TBusyTiming& t, std::chrono::milliseconds ms)
{
    if (t.Pause)
        t.Pause(ms);
    else
        std::this_thread::sleep_for(ms);
}

using TReportCall = int (TKelvo::*)();

// Calls again while the register answers busy, within the bound; checks the
// last result.
void CallWhileBusy(TReportCall Call)
{
    TKelvo& d = Drv();
    // Held during the pauses too, so no other holder of the session gets in between two tries of
    // the same call.
    const TKelvo::TSessionLock lock = d.SessionLock();
    // A copy is used so that TimingLock is free again before the waiting starts; SetBusyTiming is
    // not held up and affects later calls only.
    TBusyTiming timing;
    {
        std::lock_guard guard(TimingLock());
        timing = Timing();
    }
    const std::chrono::milliseconds start = Now(timing);
    int code = (d.*Call)();
    // The call is made at least once. The time is checked before each pause, so the last try may
    // begin one pause after the bound; if that is still busy, its code is raised like any other
    // error.
    while (DriverCore::IsBusy(code) && Now(timing) - start < BusyRetryBound) {
        Pause(timing, std::chrono::milliseconds(DriverCore::BusyPauseMs));
        code = (d.*Call)();
    }
    RaiseDriverError(d, code);
}

} // namespace

TBusyTiming SetBusyTiming(TBusyTiming Value)
{
    std::lock_guard guard(TimingLock());
    // After the swap Value holds the former timing, which the caller can set again later.
    std::swap(Timing(), Value);
    return Value;
}

void BusyPause()
{
    TBusyTiming timing;
    {
        std::lock_guard guard(TimingLock());
        timing = Timing();
    }
    Pause(timing, std::chrono::milliseconds(DriverCore::BusyPauseMs));
}

// The driver object

TKelvo& RequireDriver()
{
    if (!WizardDriver)
        throw EInvalidOperation("Объект драйвера не создан");
    return *WizardDriver;
}

void CreateDriver()
{
    if (WizardDriver)
        return;
    // The global is set only once the object is configured; if the setter throws, the object is
    // freed and the global stays null.
    auto driver = std::make_unique<TKelvo>();
    driver->setOFDExchangeSuspended(true);
    WizardDriver = driver.release();
}

void FreeGlobalDriver()
{
    delete WizardDriver;
    // Makes RequireDriver raise again and lets CreateDriver build a new object. References
    // obtained earlier are dangling by now.
    WizardDriver = nullptr;
}

void CheckDriverResult(int Code)
{
    // A zero code passes even when no driver exists.
    if (Code != 0)
        RaiseDriverError(Drv(), Code);
}

// Tables

int CorrectTableNumber(int Table)
{
    // The pairs name a second number for three tables, such as 72 for 18. Callers keep using the
    // first number and every cell access here passes through this function.
    return DriverCore::CorrectTableNumber(Drv(), Table, {{18, 72}, {19, 73}, {24, 75}}, RaiseDriverError);
}

void WriteTableStr(int Table, int Row, int Field, const QString& Value)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    DriverCore::SelectCell(d, CorrectTableNumber(Table), Row, Field);
    d.setValueOfFieldString(Value);
    RaiseDriverError(d, d.WriteTable());
}

void WriteTableInt(int Table, int Row, int Field, int Value)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    DriverCore::SelectCell(d, CorrectTableNumber(Table), Row, Field);
    // The field's description is fetched for the selected cell to learn its type: a string field
    // gets 7 as the text "7", others get the number itself.
    RaiseDriverError(d, d.GetFieldStruct());
    if (d.FieldType())
        d.setValueOfFieldString(QString::number(Value));
    else
        d.setValueOfFieldInteger(Value);
    RaiseDriverError(d, d.WriteTable());
}

void WriteTableIntRow1(int Table, int Field, uint32_t Value)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    // The cast keeps the bit pattern, so a set with bit 31 goes out as a negative int.
    DriverCore::WriteCellInt(d, CorrectTableNumber(Table), 1, Field, static_cast<int>(Value), RaiseDriverError);
}

QString ReadTableStr(int Table, int Row, int Field)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    ReadCell(d, Table, Row, Field);
    // The value is taken before the lock is released; afterwards another thread's read could
    // replace it.
    return d.ValueOfFieldString();
}

int ReadTableInt(int Table, int Row, int Field)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    ReadCell(d, Table, Row, Field);
    return d.ValueOfFieldInteger();
}

QString ReadTableStrDef(int Table, int Row, int Field)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    // A missing field reads as an empty string, which the caller cannot tell from a field that is
    // empty.
    return ReadCellDef(d, Table, Row, Field) ? d.ValueOfFieldString() : QString();
}

int ReadTableIntDef(int Table, int Row, int Field)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    return ReadCellDef(d, Table, Row, Field) ? d.ValueOfFieldInteger() : 0;
}

// Capabilities

bool CapCashCore()
{
    return DriverCore::ReadBoolParam(Drv(), 28, nullptr);
}

bool IsCashCore()
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    // The metrics are read first, so a register that does not answer raises here instead of
    // passing for one without a cash core.
    RaiseDriverError(d, d.GetDeviceMetrics());
    return CapCashCore();
}

bool IsModel19()
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    RaiseDriverError(d, d.GetDeviceMetrics());
    return d.UModel() == 19;
}

int ReadFFD()
{
    const TKelvo::TSessionLock lock = Drv().SessionLock();
    return CapCashCore() ? ReadTableInt(10, 1, 4) : ReadTableInt(17, 1, 17);
}

void WriteFFD(int FFD)
{
    const TKelvo::TSessionLock lock = Drv().SessionLock();
    if (CapCashCore()) {
        // The cash core knows FFD 1.0 (code 1) by the code 0.
        WriteTableInt(10, 1, 29, FFD == 1 ? 0 : FFD);
        return;
    }
    WriteTableInt(17, 1, 17, FFD);
    if (FFD > 0)
        WriteTableInt(17, 1, 3, 2);
}

// Tags and report calls

void SendTagStr(int Tag, const QString& Text)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    // The tag stays in the driver's properties until SendTag has finished its retries, hence the
    // lock around both steps.
    DriverCore::SetTagStr(d, Tag, Text);
    SendTag();
}

void SendTagByte(int Tag, int Value)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    DriverCore::SetTagByte(d, Tag, Value);
    SendTag();
}

void BeginRegistrationReport()
{
    CallWhileBusy(&TKelvo::FNBeginRegistrationReport);
}

void BuildRegistrationReport()
{
    CallWhileBusy(&TKelvo::FNBuildRegistrationReport);
}

void BuildReregistrationReport()
{
    CallWhileBusy(&TKelvo::FNBuildReregistrationReport);
}

void SendTag()
{
    CallWhileBusy(&TKelvo::FNSendTag);
}

// Registration

namespace {

constexpr int TagCashierINN = 1203;
constexpr int TagAgentSign = 1057;

// The report: begun, its tags and values, built. Whatever fails in here
// cancels the FN document before the error goes on.
void BuildReport(TKelvo& d, const TRegParams& R, bool CC)
{
    // Must come first: the tags below belong to the document this opens, and the build call at the
    // end completes it.
    BeginRegistrationReport();
    if (!R.CashierINN.isEmpty())
        SendTagStr(TagCashierINN, R.CashierINN);
    // An ordinary register took the agent sign in table 18 already.
    if (R.FFD == 2 && R.Agent != 0 && CC)
        SendTagByte(TagAgentSign, R.Agent);
    // Extended reasons go with a re-registration from FFD code 3 on, the same condition under
    // which RegParamsToSlip prints them.
    if (!R.FirstTime && R.FFD > 2)
        WriteTableIntRow1(CC ? 13 : 18, 22, R.ReasonCodesEx);
    d.setINN(R.INN);
    d.setKKTRegistrationNumber(R.RNM);
    d.setTaxType(R.TaxSystem);
    d.setWorkMode(R.WorkMode);
    // A new FN always goes out as reason 1, whatever R.ReasonCode holds.
    d.setRegistrationReasonCode(R.NewFN ? 1 : R.ReasonCode);
    d.WaitForPrinting();
    // A new FN takes the registration call on an ordinary register but the re-registration call on
    // a cash core. Any other change with FirstTime off is a re-registration on both.
    if (R.FirstTime || (R.NewFN && !CC))
        BuildRegistrationReport();
    else
        BuildReregistrationReport();
}

} // namespace

void WriteRegistration(const TRegParams& R)
{
    TKelvo& d = Drv();
    const TKelvo::TSessionLock lock = d.SessionLock();
    d.setTimeout(10000);
    // Asked once and passed on to BuildReport, so both choose tables and calls for the same kind
    // of register.
    const bool CC = IsCashCore();
    if (CC)
        WriteTableInt(10, 1, 32, 1);
    WriteFFD(R.FFD);

    // The order is the field order: User goes to field 7 and SenderEmail to field 15. Inserting or
    // moving an entry shifts the values after it into other fields.
    const QString* const userFields[] = {&R.User,   &R.Cashier,      &R.Address,  &R.OFDName,    &R.OFDUrl,
                                         &R.OFDINN, &R.TaxOfficeURL, &R.PayPlace, &R.SenderEmail};
    int field = 7;
    for (const QString* value : userFields)
        WriteTableStr(18, 1, field++, *value);

    if (!CC) {
        // A cash core gets the agent sign as a tag inside the report instead.
        if (R.FFD == 2)
            WriteTableInt(18, 1, 16, R.Agent);
        WriteTableInt(18, 1, 21, R.WorkModeEx);
        if (IsWorkModeAutomatic(R.WorkMode))
            WriteTableStr(24, 1, 1, R.AutomatNumber);
    } else {
        WriteTableInt(13, 1, 21, R.WorkModeEx);
        if (IsWorkModeAutomatic(R.WorkMode))
            WriteTableStr(16, 1, 1, R.AutomatNumber);
    }
    // With the OFD off, the server and port already in the table are left as they are.
    if (R.OFDEnabled) {
        WriteTableStr(19, 1, 1, R.OFDServer);
        WriteTableInt(19, 1, 2, R.OFDPort);
    }
    if (R.FFD == 4) {
        WriteTableStr(19, 1, 5, R.ServerKM);
        WriteTableInt(19, 1, 6, R.PortKM);
    }
    // First registration gives 0, a new FN 1, any other re-registration 2; FirstTime wins when
    // both flags are set.
    d.setReportTypeInt(R.FirstTime ? 0 : R.NewFN ? 1 : 2);

    // The table writes above stay outside the try: no document has been begun yet, so their errors
    // go on without a cancel.
    try {
        BuildReport(d, R, CC);
    } catch (...) {
        // The result is not looked at; nor may a failing cancel hide the
        // error that made it.
        try {
            d.FNCancelDocument();
        } catch (...) {
        }
        // Rethrows the report's own error, since the inner handler has already ended.
        throw;
    }
}
