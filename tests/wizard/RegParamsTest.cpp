/*
 * Checks the text slip made from a TRegParams record, comparing whole reports with stored expected
 * lines. A report test starts from Cleared(), directly or through ReRegistration(), sets the
 * fields of its scenario, prints them with Report() and hands the result and a Golden() list to
 * ExpectLines(). The last two tests skip the report and check the extended reason lines and the
 * bit helpers on their own. The process-wide default locale is shared state, so the test that
 * prints a date sets it and puts it back.
 */
#include "wizard/RegParams.h"

#include "platform/rtl/DateTime.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Golden reports. Labels already end in a colon, so the left-aligned report
// shows it twice, as the registration pages always have.
const char* const GoldenFirst[] = {
    "                              ОТЧЕТ О РЕГИСТРАЦИИ",
    "Дата, Время:            : 21.12.2026 14:05:09",
    "Номер ФД:               : 1",
    "ФПД:                    : 3826154790",
    "РНМ ККТ:                : 0000000001008723",
    "ЗН ККТ:                 : 00106700123456",
    "ЗН ФН:                  : 9960440300123456",
    "Пользователь:           : ООО \"Ромашка\"",
    "ИНН пользователя:       : 7700000016",
    "Кассир:                 : Старший кассир Иванова А.А.",
    "ИНН кассира:            : 500000000100",
    "Адрес расчета:          : г. Москва, ул. Ленина, д. 1",
    "Место расчета:          : Магазин №1",
    "E-mail отправит.:       : shop@example.org",
    "Сайт налог. органа:     : www.nalog.gov.ru",
    "Версия ФФД:             : ФФД 1.2",
    "Имя ОФД:                : ООО \"Оператор\"",
    "ИНН ОФД:                : 1234567894",
    "Сайт ОФД:               : www.ofd.example",
    "Сервер ОФД:             : ofd.example",
    "Порт ОФД:               : 7777",
    "Сервер КМ:              : km.example",
    "Порт КМ:                : 7790",
    "Системы налогообложения",
    " [ОСН]",
    " [УСН доход]",
    "Режим работы",
    " [Шифрование]",
    " [Автоматический режим]",
    " Номер автомата         : AUTO-17",
    " [ККТ в общественном питании]",
    " [Торговля маркированными товарами]",
    "Признак агента",
    " Нет",
};


// With no header, the title, date, document number and fiscal sign are gone. An empty e-mail still
// prints its label, while an empty cashier INN or OFD site drops the whole line. The address
// reason is cut in mid-word at 80 characters and goes on in the next line.
const char* const GoldenNewFN[] = {
    "РНМ ККТ:                : 0000000042012345",
    "ЗН ККТ:                 : 00106700123456",
    "ЗН ФН:                  : 9960440300654321",
    "Пользователь:           : ИП Петров П.П.",
    "ИНН пользователя:       : 500000000100",
    "Кассир:                 : Петров П.П.",
    "Адрес расчета:          : г. Тверь, пр. Мира, 5",
    "Место расчета:          : Киоск",
    "E-mail отправит.:       : ",
    "Сайт налог. органа:     : www.nalog.gov.ru",
    "Версия ФФД:             : ФФД 1.1",
    "Расширенные коды причин изменения сведений о ККТ:",
    "  0 [Замена фискального накопителя]",
    "  3 [Изменение адреса и (или) места установки (применения) контрольно-кассовой т",
    "ехники]",
    "  31 [Иные причины]",
    "Имя ОФД:                : ООО \"Оператор\"",
    "ИНН ОФД:                : 1234567894",
    "Сервер ОФД:             : 10.0.0.5",
    "Порт ОФД:               : 21101",
    "Системы налогообложения",
    " [УСН доход минус расход]",
    " [ПСН]",
    "Режим работы",
    " [Автономный режим]",
    " [Примен. в сф. услуг]",
    " [Режим БСО]",
    " [Примен. в Интернет]",
    " [Оптовая торговля с организациями и ИП]",
    " [Продажа подакцизного товара]",
    " [Проведение азартных игр]",
    " [Проведение лотереи]",
    " [Установка принтера в автомате]",
    "Признак агента",
    " [Плат. агент]",
    " [Агент]",
};

// The automatic mode prints its number line even when the number is empty. The marking server and
// port are set in the record but not printed at this FFD.
const char* const GoldenReason[] = {
    "РНМ ККТ:                : 0000000042012345",
    "ЗН ККТ:                 : 00106700123456",
    "ЗН ФН:                  : 9960440300123456",
    "Пользователь:           : ИП Петров П.П.",
    "ИНН пользователя:       : 500000000100",
    "Кассир:                 : Петров П.П.",
    "Адрес расчета:          : г. Тверь, пр. Мира, 7",
    "Место расчета:          : Киоск",
    "E-mail отправит.:       : ",
    "Сайт налог. органа:     : www.nalog.gov.ru",
    "Версия ФФД:             : ФФД 1.05",
    "Причина перерегистр.:   : Изменение реквизитов",
    "Имя ОФД:                : ООО \"Оператор\"",
    "ИНН ОФД:                : 1234567894",
    "Сайт ОФД:               : ofd.example",
    "Сервер ОФД:             : 10.0.0.5",
    "Порт ОФД:               : 21101",
    "Системы налогообложения",
    " [УСН доход]",
    "Режим работы",
    " [Автоматический режим]",
    " Номер автомата         : ",
    "Признак агента",
    " [Банк. плат. агент]",
};

// NotChosen acts as a mask with every bit set, so each tax, mode and agent text appears. The
// extended reasons have a heading and no entries because none of their bits is set, and an unset
// port prints as 0 where an unset text prints as nothing.
const char* const GoldenNotChosen[] = {
    "РНМ ККТ:                : ",
    "ЗН ККТ:                 : 00106700123456",
    "ЗН ФН:                  : 9960440300123456",
    "Пользователь:           : ",
    "ИНН пользователя:       : ",
    "Кассир:                 : ",
    "Адрес расчета:          : ",
    "Место расчета:          : ",
    "E-mail отправит.:       : ",
    "Сайт налог. органа:     : ",
    "Версия ФФД:             : ",
    "Причина перерегистр.:   : ",
    "Расширенные коды причин изменения сведений о ККТ:",
    "Имя ОФД:                : ",
    "ИНН ОФД:                : ",
    "Сервер ОФД:             : ",
    "Порт ОФД:               : 0",
    "Системы налогообложения",
    " [ОСН]",
    " [УСН доход]",
    " [УСН доход минус расход]",
    " [ЕНВД]",
    " [ЕСХН]",
    " [ПСН]",
    "Режим работы",
    " [Шифрование]",
    " [Автономный режим]",
    " [Автоматический режим]",
    " Номер автомата         : ",
    " [Примен. в сф. услуг]",
    " [Режим БСО]",
    " [Примен. в Интернет]",
    " [ККТ в общественном питании]",
    " [Оптовая торговля с организациями и ИП]",
    " [Продажа подакцизного товара]",
    " [Проведение азартных игр]",
    " [Проведение лотереи]",
    " [Установка принтера в автомате]",
    " [Торговля маркированными товарами]",
    " [Ломбардная деятельность]",
    " [Страховая деятельность]",
    " [ККТ с торговым автоматом]",
    "Признак агента",
    " [Банк. плат. агент]",
    " [Банк. плат. субагент]",
    " [Плат. агент]",
    " [Плат. субагент]",
    " [Поверенный]",
    " [Комиссионер]",
    " [Агент]",
};

// Taking the array by reference lets the compiler deduce N, so lines can be added to an expected
// report without updating a count.
template <size_t N>
QStringList Golden(const char* const (&lines)[N])
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

// The slip as the confirmation and result pages set it up.
QStringList Report(const TRegParams& R, bool WithHeader)
{
    TSlip slip(0);
    // 80 is the full line width, where longer text wraps; 24 is the label column, which puts the
    // values of all three kinds of labelled line at the same place.
    slip.setWidth(80);
    slip.setWidth2(24);
    // Puts the padding after the label, as in "ИНН ОФД:" followed by spaces up to column 24 and
    // then the colon.
    slip.setRightAligned(false);
    RegParamsToSlip(slip, R, WithHeader);
    return slip.Lines();
}

// What the work-type page leaves before any input page has run.
TRegParams Cleared()
{
    TRegParams R;
    // NotChosen differs from 0: an Agent of 0 prints " Нет", while NotChosen lists every agent
    // sign. A test has to set these fields itself to get a narrower report.
    R.TaxSystem = R.Agent = R.WorkMode = R.WorkModeEx = NotChosen;
    R.ReasonCode = NotChosen;
    R.FFD = NotChosen;
    return R;
}

// FirstTime is left alone, and FFD, the reason and the masks stay NotChosen for the caller to fill
// in.
TRegParams ReRegistration()
{
    TRegParams R = Cleared();
    R.RNM = "0000000042012345";
    R.KKTSerial = "00106700123456";
    R.FNSerial = "9960440300654321";
    R.User = "ИП Петров П.П.";
    R.INN = "500000000100";
    R.Cashier = "Петров П.П.";
    R.Address = "г. Тверь, пр. Мира, 5";
    R.PayPlace = "Киоск";
    R.TaxOfficeURL = "www.nalog.gov.ru";
    R.OFDName = "ООО \"Оператор\"";
    R.OFDINN = "1234567894";
    R.OFDServer = "10.0.0.5";
    R.OFDPort = 21101;
    // Filled in on purpose: both reports built on this record are below FFD 1.2 and must leave the
    // marking server and port out.
    R.ServerKM = "km.example";
    R.PortKM = 7790;
    return R;
}

void ExpectLines(const QStringList& actual, const QStringList& expected)
{
    // Joined into one string, so a mismatch is shown by googletest as a line-by-line difference of
    // the two reports.
    EXPECT_EQ(actual.join('\n').toStdString(), expected.join('\n').toStdString());
}

} // namespace

TEST(RegParamsToSlip, FirstRegistrationWithHeader)
{
    // The expected date is in Russian form, 21.12.2026, so the result must not depend on the
    // machine's locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TRegParams R = Cleared();
    R.FirstTime = true;
    R.OFDEnabled = true;
    R.DateTime = EncodeDateTime({2026, 12, 21, 14, 5, 9, 0});
    R.DocNumber = 1;
    R.FiscalSign = "3826154790";
    R.RNM = "0000000001008723";
    R.KKTSerial = "00106700123456";
    R.FNSerial = "9960440300123456";
    R.User = "ООО \"Ромашка\"";
    R.INN = "7700000016";
    R.Cashier = "Старший кассир Иванова А.А.";
    R.CashierINN = "500000000100";
    R.Address = "г. Москва, ул. Ленина, д. 1";
    R.PayPlace = "Магазин №1";
    R.SenderEmail = "shop@example.org";
    R.TaxOfficeURL = "www.nalog.gov.ru";
    R.FFD = 4;
    R.ReasonCode = 2;         // ignored: a first registration has no reason
    R.ReasonCodesEx = 0x8001; // nor extended reasons
    R.OFDName = "ООО \"Оператор\"";
    R.OFDINN = "1234567894";
    R.OFDUrl = "www.ofd.example";
    R.OFDServer = "ofd.example";
    R.OFDPort = 7777;
    R.ServerKM = "km.example";
    R.PortKM = 7790;
    // Bits 0 and 1, which print as ОСН and УСН доход.
    R.TaxSystem = 0x03;
    R.WorkMode = 0x45; // encryption, automatic, catering
    R.AutomatNumber = "AUTO-17";
    // Bit 4 is trade in marked goods; the number has its own list of texts, separate from
    // WorkMode.
    R.WorkModeEx = 0x10;
    R.Agent = 0;
    ExpectLines(Report(R, true), Golden(GoldenFirst));
    // Reached even when the reports differ, since ExpectLines() uses EXPECT and doesn't stop the
    // test.
    QLocale::setDefault(QLocale::system());
}

TEST(RegParamsToSlip, ReRegistrationWithNewFN)
{
    TRegParams R = ReRegistration();
    R.NewFN = true;
    R.FFD = 3;
    R.ReasonCode = 3; // a new FN is its own reason: no reason line
    // Bits 0, 3 and 31, printed with those numbers in front.
    R.ReasonCodesEx = 0x80000009u;
    R.TaxSystem = 0x24;
    // 0xBA is 1011 1010 in binary: bits 1, 3, 4, 5 and 7, so autonomous, services, БСО, Internet
    // and wholesale. Bit 2, the automatic mode, is clear.
    R.WorkMode = 0xBA;
    R.AutomatNumber = "AUTO-17"; // not automatic: not listed
    R.WorkModeEx = 0x0F;
    // Bits 2 and 6, the payment agent and the plain agent.
    R.Agent = 0x44;
    ExpectLines(Report(R, false), Golden(GoldenNewFN));
}

TEST(RegParamsToSlip, ReRegistrationWithReason)
{
    TRegParams R = ReRegistration();
    R.FNSerial = "9960440300123456";
    R.Address = "г. Тверь, пр. Мира, 7";
    R.OFDUrl = "ofd.example";
    R.FFD = 2;
    // The same code as in the test above, but NewFN is not set here, so the reason line is
    // printed.
    R.ReasonCode = 3;
    R.ReasonCodesEx = 0x1; // below FFD 1.1 no extended reasons
    R.TaxSystem = 0x02;
    R.WorkMode = 0x04;
    R.WorkModeEx = 0;
    R.Agent = 0x81; // bit 7 names no agent sign
    ExpectLines(Report(R, false), Golden(GoldenReason));
}

TEST(RegParamsToSlip, NothingChosenListsEveryText)
{
    TRegParams R = Cleared();
    R.KKTSerial = "00106700123456";
    R.FNSerial = "9960440300123456";
    ExpectLines(Report(R, false), Golden(GoldenNotChosen));
}

TEST(ReasonCodesExToSlip, ListsBitsZeroToTwentyOneAndThirtyOne)
{
    TSlip slip(1000);
    ReasonCodesExToSlip(slip, 0xFFFFFFFFu);
    // One heading, 22 lines for bits 0 to 21 and one for bit 31. The count holds only while no
    // reason wraps, as the one for bit 3 does at 80 characters.
    ASSERT_EQ(slip.Lines().size(), 1 + 22 + 1);
    EXPECT_EQ(slip.Lines().front(), "Расширенные коды причин изменения сведений о ККТ:");
    EXPECT_EQ(slip.Lines()[1], "  0 [Замена фискального накопителя]");
    // The heading takes index 0, so bit 21 is found at index 22.
    EXPECT_EQ(slip.Lines()[22], "  21 [Изменение версии ФФД]");
    EXPECT_EQ(slip.Lines().back(), "  31 [Иные причины]");

    slip.Clear();
    ReasonCodesExToSlip(slip, 0x7FC00000u); // bits 22 to 30 only
    // Bits without a text are skipped silently, but the heading is still printed.
    EXPECT_EQ(slip.Lines().size(), 1);
}

TEST(RegParams, NamedBits)
{
    uint8_t v = 0;
    // Both setters work on one byte to show that they add a bit and keep the others: 0x04 and 0x20
    // give 0x24. In a record the two masks are separate fields.
    SetWorkModeAutomatic(v);
    SetTaxPSN(v);
    EXPECT_EQ(v, 0x24);
    EXPECT_TRUE(IsWorkModeAutomatic(v));
    EXPECT_TRUE(IsTaxPSN(v));
    EXPECT_FALSE(IsTaxOSN(v));
    // Bit 7 means wholesale in WorkMode and a vending machine in WorkModeEx. The helpers see only
    // a number, so the caller must pass the right field.
    EXPECT_TRUE(IsWorkModeWholesale(0x80));
    EXPECT_TRUE(IsWorkModeExVendingMachine(0x80));
    EXPECT_TRUE(IsAgentAgent(0x40));
    EXPECT_FALSE(IsAgentAgent(0x80));
}
