// The simulated register's state: its mode (session closed, open, a
// document open), the sub-mode of the printer, the session and document
// numbers, the sensors, and the clock.

#include "platform/kelvo/SimDriver.h"

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimText.h"
#include "platform/rtl/DateTime.h"

#include <ctime>

namespace kelvo {

namespace {

// ReadStatus, SetMode and InstallStatus publish these texts, so a new mode number needs a case
// here or it is shown with the default "unknown mode" text; an unlisted number is not an error.
const char* ModeText(int ecrMode)
{
    switch (ecrMode) {
    case 0: return SimTextId("Готов к работе");
    case 1: return SimTextId("Передача данных");
    case mode::SessionOpen: return SimTextId("Смена открыта");
    case mode::SessionOver24h: return SimTextId("Смена открыта, прошло более 24 часов");
    case mode::SessionClosed: return SimTextId("Смена закрыта");
    case 5: return SimTextId("Блокировка: неверный пароль налогового инспектора");
    case 6: return SimTextId("Ожидается подтверждение даты");
    case 7: return SimTextId("Изменение положения десятичной точки");
    case mode::DocumentOpen: return SimTextId("Документ открыт");
    case 9: return SimTextId("Технологическое обнуление разрешено");
    case 10: return SimTextId("Тестовый прогон");
    case 11: return SimTextId("Печать фискального отчёта");
    case 12: return SimTextId("Печать отчёта из архива");
    case 13: return SimTextId("Подкладной документ: формирование");
    case 14: return SimTextId("Подкладной документ: печать");
    case 15: return SimTextId("Подкладной документ сформирован");
    default: return SimTextId("Неизвестный режим");
    }
}

const char* AdvancedModeText(int advancedMode)
{
    switch (advancedMode) {
    case 0: return SimTextId("Бумага есть");
    case 1: return SimTextId("Нет бумаги, печать не начата");
    case 2: return SimTextId("Нет бумаги, печать прервана");
    case 3: return SimTextId("Ожидается команда продолжения печати");
    case 4: return SimTextId("Идёт печать");
    case 5: return SimTextId("Идёт печать отчёта");
    default: return SimTextId("Неизвестный подрежим");
    }
}

// std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1 before
// encoding. localtime_r fills the local struct rather than a buffer shared by the process.
// Milliseconds are set to 0.
TDateTime Now()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec, 0});
}

// Splits one reading of the clock into whole days (Date) and the fraction of a day (Time):
// 45000.75 gives 45000 and 0.75, which is 18:00. Taking both from the same reading keeps them
// consistent when midnight passes.
void SetClock(PropertyBag& p)
{
    TDateTime now = Now();
    p.Set({
        {prop::Date, TDateTime(static_cast<double>(static_cast<int64_t>(now.Value)))},
        {prop::Time, TDateTime(now.Value - static_cast<double>(static_cast<int64_t>(now.Value)))},
    });
}

// Both descriptions are worked out again from the numbers, because a handler may change a number
// alone: ResetECR sets ECRAdvancedMode to 0 and leaves its text. IsFMSessionOpen is not refreshed
// here, so mode changes have to go through SetMode.
int ReadStatus(SimDriver& s)
{
    PropertyBag& p = s.Props();
    SetClock(p);
    p.Set({
        {prop::ECRModeDescription, SimText(ModeText(p.Int(prop::ECRMode)))},
        {prop::ECRAdvancedModeDescription, SimText(AdvancedModeText(p.Int(prop::ECRAdvancedMode)))},
    });
    return code::Ok;
}

// Acts just on an open document. In another mode it still answers Ok and changes nothing, so a
// closed session stays closed.
int CloseDocument(SimDriver& s)
{
    PropertyBag& p = s.Props();
    if (p.Int(prop::ECRMode) == mode::DocumentOpen)
        SetMode(p, mode::SessionOpen);
    return code::Ok;
}

} // namespace

// Changes the mode number, its text and the session flag together; setting ECRMode directly would
// leave the flag behind.
void SetMode(PropertyBag& p, int ecrMode)
{
    p.Set({
        {prop::ECRMode, int32_t{ecrMode}},
        {prop::ECRModeDescription, SimText(ModeText(ecrMode))},
    });
    // An open document exists inside a session, so the flag stays true while a receipt is being
    // built. MemoryFlags reports it as bit 6.
    p.Set(prop::IsFMSessionOpen, ecrMode == mode::SessionOpen || ecrMode == mode::SessionOver24h ||
                                     ecrMode == mode::DocumentOpen);
}

TDateTime RegisterNow()
{
    return Now();
}

void SetRegisterClock(PropertyBag& p)
{
    SetClock(p);
}

// Can be called before each operation: once the mode has left SessionClosed, a second call returns
// at once and the number does not grow again.
void OpenSessionIfClosed(PropertyBag& p)
{
    if (p.Int(prop::ECRMode) != mode::SessionClosed)
        return;
    // While the session is closed, SessionNumber holds the number of the last one, so the starting
    // value 41 makes the first session opened here number 42.
    p.Set(prop::SessionNumber, int32_t{p.Int(prop::SessionNumber) + 1});
    p.Set(prop::FNSessionState, int32_t{1});
    SetMode(p, mode::SessionOpen);
}

void InstallStatus(SimDriver& sim)
{
    PropertyBag& p = sim.Props();
    SetMode(p, mode::SessionClosed);
    p.Set({
        {prop::ECRAdvancedMode, 0},
        {prop::ECRAdvancedModeDescription, SimText(AdvancedModeText(0))},
        {prop::ECRModeStatus, 0},
        {prop::SessionNumber, 41},
        {prop::OpenDocumentNumber, 1207},
        {prop::PointPosition, true},
        {prop::QuantityPointPosition, true},
        {prop::ReceiptRibbonIsPresent, true},
        {prop::ReceiptRibbonOpticalSensor, true},
        {prop::ReceiptRibbonLever, true},
        {prop::UseReceiptRibbon, true},
    });
    SetClock(p);

    sim.Handle(method::GetECRStatus, ReadStatus);
    sim.Handle(method::GetShortECRStatus, ReadStatus);
    // Opening and closing the session are SimSession's.
    // The receipt operations of the older protocol are SimReceipt's.
    sim.Handle(method::FNCloseCheckEx, CloseDocument);
}

} // namespace kelvo
