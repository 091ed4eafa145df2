/*
 * Turns a filled TRegParams into the lines of the registration report. RegParamsToSlip walks the
 * record in the report's order and hands labels and values to the slip, which does the layout. The
 * byte sets take their texts from arrays generated from the header's bit lists; the extended
 * reasons look theirs up by bit number. Lines are only appended, so a caller that wants this
 * report alone starts with an empty slip.
 */
#include "wizard/RegParams.h"

#include "foundation/FNReasonCodes.h"
#include "platform/rtl/RtlQt.h"
#include "wizard/untUtils.h"

QString ReasonCodeExText(int Bit)
{
    return QString::fromUtf8(FNReasonCodeText(Bit));
}

namespace {

void AddReasonCodeEx(TSlip& Slip, uint32_t Value, const QString& Text, int Bit)
{
    // The cast keeps all 32 bits, so bit 31 can still be tested as the sign bit. A set bit 5 gives
    // two blanks, "5", and the text in square brackets.
    if (TestBit(static_cast<int>(Value), Bit))
        Slip.AddStr(QStringLiteral("  ") + QString::number(Bit) + QStringLiteral(" [") + Text + QStringLiteral("]"), false);
}

#define KELVO_BIT_TEXT(Name, Bit, Text) QStringLiteral(Text),
// The bit number is dropped here and the text's place in the array stands for it. The header's
// lists must therefore run from bit 0 upwards without gaps, or lines get the wrong text.
const QString TaxSystemTexts[] = {KELVO_TAX_SYSTEM_BITS(KELVO_BIT_TEXT)};
const QString WorkModeTexts[] = {KELVO_WORK_MODE_BITS(KELVO_BIT_TEXT)};
const QString WorkModeExTexts[] = {KELVO_WORK_MODE_EX_BITS(KELVO_BIT_TEXT)};
const QString AgentTexts[] = {KELVO_AGENT_BITS(KELVO_BIT_TEXT)};
#undef KELVO_BIT_TEXT

// The lines of the set bits First..Last of Value.
void AddBitLines(TSlip& Slip, uint8_t Value, const QString* Texts, int First, int Last)
{
    // Last must stay within Texts, as the index is not checked.
    for (int bit = First; bit <= Last; ++bit)
        if (TestBit(Value, bit))
            Slip.AddStr(Texts[bit], false);
}

} // namespace

void ReasonCodesExToSlip(TSlip& Slip, uint32_t Value)
{
    Slip.AddStr(QStringLiteral("Расширенные коды причин изменения сведений о ККТ:"), false);
    for (int bit = 0; bit <= 21; ++bit)
        AddReasonCodeEx(Slip, Value, ReasonCodeExText(bit), bit);
    // Bits 22 to 30 are passed over even when set.
    AddReasonCodeEx(Slip, Value, ReasonCodeExText(31), 31);
}

void RegParamsToSlip(TSlip& Slip, const TRegParams& R, bool WithHeader)
{
    if (WithHeader) {
        Slip.AddStr(QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ"), true);
        Slip.AddPair(QStringLiteral("Дата, Время:"), rtl::DateTimeToStr(R.DateTime));
        Slip.AddPair(QStringLiteral("Номер ФД:"), QString::number(R.DocNumber));
        Slip.AddPair(QStringLiteral("ФПД:"), R.FiscalSign);
    }
    Slip.AddPair(QStringLiteral("РНМ ККТ:"), R.RNM);
    Slip.AddPair(QStringLiteral("ЗН ККТ:"), R.KKTSerial);
    Slip.AddPair(QStringLiteral("ЗН ФН:"), R.FNSerial);
    Slip.AddPair(QStringLiteral("Пользователь:"), R.User);
    Slip.AddPair(QStringLiteral("ИНН пользователя:"), R.INN);
    Slip.AddPair(QStringLiteral("Кассир:"), R.Cashier);
    if (!R.CashierINN.isEmpty())
        Slip.AddPair(QStringLiteral("ИНН кассира:"), R.CashierINN);
    Slip.AddPair(QStringLiteral("Адрес расчета:"), R.Address);
    Slip.AddPair(QStringLiteral("Место расчета:"), R.PayPlace);
    Slip.AddPair(QStringLiteral("E-mail отправит.:"), R.SenderEmail);
    Slip.AddPair(QStringLiteral("Сайт налог. органа:"), R.TaxOfficeURL);
    Slip.AddPair(QStringLiteral("Версия ФФД:"), FFDToStr(R.FFD));

    // With a new FN the plain reason is left out; WriteRegistration then sends 1 instead of
    // R.ReasonCode.
    if (!R.FirstTime && !R.NewFN)
        Slip.AddPair(QStringLiteral("Причина перерегистр.:"), ReasonCodeText(R.ReasonCode));
    if (!R.FirstTime && R.FFD >= 3)
        ReasonCodesExToSlip(Slip, R.ReasonCodesEx);

    Slip.AddPair(QStringLiteral("Имя ОФД:"), R.OFDName);
    Slip.AddPair(QStringLiteral("ИНН ОФД:"), R.OFDINN);
    if (!R.OFDUrl.isEmpty())
        Slip.AddPair(QStringLiteral("Сайт ОФД:"), R.OFDUrl);
    Slip.AddPair(QStringLiteral("Сервер ОФД:"), R.OFDServer);
    Slip.AddPair(QStringLiteral("Порт ОФД:"), QString::number(R.OFDPort));

    if (R.FFD == 4) {
        Slip.AddPair(QStringLiteral("Сервер КМ:"), R.ServerKM);
        Slip.AddPair(QStringLiteral("Порт КМ:"), QString::number(R.PortKM));
    }

    Slip.AddStr(QStringLiteral("Системы налогообложения"), false);
    // Bits 6 and 7 have no text. A set still at NotChosen (255) would list all six systems.
    AddBitLines(Slip, R.TaxSystem, TaxSystemTexts, 0, 5);

    Slip.AddStr(QStringLiteral("Режим работы"), false);
    // Bits 0 to 5 are walked here rather than by AddBitLines so that the automat number can follow
    // its own line. WorkMode 5 (bits 0 and 2) gives encryption, automatic mode, then the number.
    for (int bit = 0; bit <= 5; ++bit) {
        if (!TestBit(R.WorkMode, bit))
            continue;
        Slip.AddStr(WorkModeTexts[bit], false);
        if (bit == 2)
            Slip.AddPair(QStringLiteral(" Номер автомата"), R.AutomatNumber);
    }
    AddBitLines(Slip, R.WorkMode, WorkModeTexts, 6, 7);
    AddBitLines(Slip, R.WorkModeEx, WorkModeExTexts, 0, 7);

    Slip.AddStr(QStringLiteral("Признак агента"), false);
    // An empty set gets a line of its own, so the heading never stands alone for it.
    if (R.Agent == 0)
        Slip.AddStr(QStringLiteral(" Нет"), false);
    else
        AddBitLines(Slip, R.Agent, AgentTexts, 0, 6);
}
