#pragma once
// The wizard's one driver object, its error check, the table helpers on
// logical table numbers, the capability tests and the registration write
// sequence. Every failing result raises "Ошибка <code>, <description>".
//
// Each helper holds the object's session lock for its sequence of sets,
// call and reads, so the network check's worker, which reads tables through
// the same object, cannot come in between.

#include "foundation/TornikLib_TLB.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

struct TRegParams;

// Null until CreateDriver; freed (and reset) by FreeGlobalDriver.
extern TKelvo* WizardDriver;

// Creates WizardDriver when there is none, with OFDExchangeSuspended set so
// that the driver leaves the OFD alone while the wizard works; an existing
// object is kept as it is. A failed creation raises and stores nothing.
void CreateDriver();
void FreeGlobalDriver();
// WizardDriver; raises EInvalidOperation ("Объект драйвера не создан") when
// there is none.
TKelvo& RequireDriver();

// Nothing for 0; otherwise raises "Ошибка <code>, <ResultCodeDescription>".
void CheckDriverResult(int Code);

// Logical tables 18, 19 and 24 become the register's own numbers (model
// parameters 72, 73, 75); any other number is used as it is.
int CorrectTableNumber(int Table);

void WriteTableStr(int Table, int Row, int Field, const QString& Value);
// A string field gets the number's decimal text.
void WriteTableInt(int Table, int Row, int Field, int Value);
// Row 1, the 32-bit pattern as it is, without asking the field's type.
void WriteTableIntRow1(int Table, int Field, uint32_t Value);
QString ReadTableStr(int Table, int Row, int Field);
int ReadTableInt(int Table, int Row, int Field);
// A register without the field (result 93) gives an empty text / 0.
QString ReadTableStrDef(int Table, int Row, int Field);
int ReadTableIntDef(int Table, int Row, int Field);

// Model parameter 28; a failed read counts as no cash core.
bool CapCashCore();
bool IsCashCore();
bool IsModel19();
int ReadFFD();
void WriteFFD(int FFD);

// Fiscal tags of the open document, sent with SendTag.
void SendTagStr(int Tag, const QString& Text);
void SendTagByte(int Tag, int Value);

// The report calls, repeated while the register answers busy (80 or 75),
// BusyPause apart, for BusyRetryBound at most; then the last result goes to
// CheckDriverResult.
inline constexpr std::chrono::milliseconds BusyRetryBound {30000};
void BeginRegistrationReport();
void BuildRegistrationReport();
void BuildReregistrationReport();
void SendTag();

// The clock that bounds the busy retries and the pause between them; tests
// put their own in so that nothing waits. Empty members: the monotonic
// clock and a real pause. Returns the timing it replaced.
struct TBusyTiming {
    std::function<std::chrono::milliseconds()> Now;
    std::function<void(std::chrono::milliseconds)> Pause;
};
TBusyTiming SetBusyTiming(TBusyTiming Timing);
// One pause between two tries of a call the register answered busy
// (DriverCore::BusyPauseMs), through the timing above.
void BusyPause();

// Writes the record to the register's tables and builds the registration or
// re-registration report. A failure once the report began cancels the FN
// document and raises the same error; the table writes before it stay.
void WriteRegistration(const TRegParams& R);
