/*
 * Builds the report lines from values the driver already holds, so the status command must have
 * run on the same driver first. The state is read once, which keeps its number and its text in
 * agreement.
 */
#include "testprog/fn/KMServerExchange.h"

#include "foundation/untDriver.h"
#include "testprog/fn/untFNReport.h"
#include "testprog/frame/LangUtils.h"

QString MessageStateToStr(int Value)
{
    switch (Value) {
    case 0: return GetRes("нет активного обмена");
    case 1: return GetRes("начато чтение уведомления");
    case 2: return GetRes("ожидание квитанции на уведомление");
    default: return GetRes("неизвестное значение");
    }
}

QStringList KMServerExchangeLines(TDriver& d)
{
    const int state = d.MessageState();
    QStringList lines;
    lines << GetRes("Состояние передачи уведомлений   : ") + QString::number(state) + QStringLiteral(", ") +
                 MessageStateToStr(state);
    lines << GetRes("Количество уведомлений в очереди : ") + QString::number(d.MessageCount());
    lines << GetRes("Номер текущего уведомления       : ") + QString::number(d.MessageNumber());
    const TDateTime date = d.Date();
    const TDateTime time = d.Time();
    // Date and time are tested together: midnight has a zero time but a non-zero date and is still
    // printed, while zero in both means that every notification has its receipt.
    if (date.Value + time.Value != 0)
        lines << GetRes("Дата и время текущего уведомления: ") + TFNReport::DateAndTime(date, time);
    else
        lines << GetRes("Дата и время текущего уведомления: на все уведомления получена квитанция");
    lines << GetRes("Заполн. обл. хранения уведомлений  : ") + QString::number(d.FreeMemorySize()) + QLatin1Char('%');
    return lines;
}
