// The N7 files: the attribute reader, the tax-system codes, the file names
// and the two report writers, byte for byte.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlQt.h"
#include "wizard/RegParams.h"
#include "wizard/untN7.h"
#include "wizard/untUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Turns a thrown std::exception into its message, so a test can compare texts. A call that throws
// nothing gives "no error"; an exception of another type is not caught here and fails the test.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// Opened without the Text flag, so CR LF pairs reach the comparison unchanged. A failed open is
// recorded by EXPECT_TRUE, since ASSERT cannot be used in a function that returns a value.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Near misses on purpose: keys in mixed case, a longer key starting with the same word as "Адрес",
// a "Порт" line pushed off its start by a blank, and values with trailing blanks.
const QStringList Lines {
    QStringLiteral("наименование пользователя: ООО \"Ромашка\""),
    QStringLiteral("ИНН ПОЛЬЗОВАТЕЛЯ:7701234567"),
    QStringLiteral("адрес сайта ФНС: www.nalog.ru"),
    QStringLiteral("Адрес:  г. Москва: ул. Ленина"),
    QStringLiteral(" Порт: 7777"),
    QStringLiteral("Порт: 21101 "),
    QStringLiteral("признак лотереи: 1 "),
    QStringLiteral("признак проведения игр: 0"),
    QStringLiteral("признак АС БСО: да"),
    QStringLiteral("системы налогообложения: x2"),
};

TEST(N7Attributes, KeysBeginTheirLineInAnyCase)
{
    EXPECT_EQ(GetN7Attr(Lines, QStringLiteral("Наименование пользователя")), "ООО \"Ромашка\"");
    EXPECT_EQ(GetN7Attr(Lines, QStringLiteral("ИНН пользователя")), "7701234567");
    // "адрес сайта ФНС" does not begin with "Адрес:"; one blank of two goes.
    EXPECT_EQ(GetN7Attr(Lines, QStringLiteral("Адрес")), " г. Москва: ул. Ленина");
    // A key inside a line does not count.
    EXPECT_EQ(GetN7AttrInt(Lines, QStringLiteral("Порт")), 21101);
    // The value is "1 " with a trailing blank, which still counts as true.
    EXPECT_TRUE(GetN7AttrBool(Lines, QStringLiteral("признак лотереи")));
    EXPECT_FALSE(GetN7AttrBool(Lines, QStringLiteral("признак проведения игр")));
    // A word such as "да" reads as false and raises nothing, unlike a bad integer.
    EXPECT_FALSE(GetN7AttrBool(Lines, QStringLiteral("признак АС БСО")));
    // A missing key raises with the key as the caller spelled it.
    EXPECT_EQ(ErrorOf([] { GetN7Attr(Lines, QStringLiteral("ИНН ОФД")); }), "Не найден атрибут файла: ИНН ОФД");
    EXPECT_EQ(ErrorOf([] { GetN7AttrInt(Lines, QStringLiteral("системы налогообложения")); }),
              "Некорректное значение атрибута файла\"системы налогообложения\": x2");
}

TEST(N7Attributes, TaxSystemsAndBooleans)
{
    // A code is the number of a bit: 0 gives 1, 2 gives 1 << 2 = 4, 5 gives 1 << 5 = 32. Codes
    // outside 0..5 raise.
    EXPECT_EQ(TaxSystemFromCode(0), 1);
    EXPECT_EQ(TaxSystemFromCode(2), 4);
    EXPECT_EQ(TaxSystemFromCode(5), 32);
    EXPECT_EQ(ErrorOf([] { TaxSystemFromCode(6); }), "Некорректная система налогообложения: 6");
    EXPECT_EQ(ErrorOf([] { TaxSystemFromCode(-1); }), "Некорректная система налогообложения: -1");
    EXPECT_EQ(TaxSystemToCode(4), "2");
    // 6 is 2 + 4, two systems at once; the lower bit wins, so the code is "1".
    EXPECT_EQ(TaxSystemToCode(6), "1");
    // No bit in the known range gives an empty string, not an error: 0 has none set, and 64 is bit
    // 6, one past the last code.
    EXPECT_EQ(TaxSystemToCode(0), "");
    EXPECT_EQ(TaxSystemToCode(64), "");
    EXPECT_EQ(N7BoolToStr(true), "1");
    EXPECT_EQ(N7BoolToStr(false), "0");
}

TEST(N7FileName, DateTypeFactoryAndSerial)
{
    // One second before midnight, so a name that rounded the date up would show 20240306.
    const TDateTime day = EncodeDateTime({2024, 3, 5, 23, 59, 59});
    EXPECT_EQ(N7FileName(4, "77", "123", day), "20240305_04_77_123.txt");
    // Empty parts keep their separators, and the type is padded to two digits.
    EXPECT_EQ(N7FileName(12, "", "", day), "20240305_12__.txt");
    // The leading dot, the slashes and the tab each become an underscore, so "../x" turns into
    // "_._x" and cannot name another folder.
    EXPECT_EQ(N7FileName(3, "../x", "a/b\tc", day), "20240305_03__._x_a_b_c.txt");
    // A dot is replaced at the start of a part but kept inside it, as in "1.2".
    EXPECT_EQ(N7FileName(3, ".hidden", "1.2", day), "20240305_03__hidden_1.2.txt");
}

TEST(N7Writers, TheReportsByteForByte)
{
    QTemporaryDir dir;
    const QString kkt = dir.filePath("kkt.txt");
    // The target exists beforehand, so the exact comparison below also shows that the writer
    // replaces old content and does not append to it.
    QFile old(kkt);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file, longer than nothing");
    old.close();
    // The values are positional and follow the order of the report lines; the manufacturer line at
    // the end has no value here and comes from the writer.
    WriteN7KKTParams({"77", "0012345678", "Кельво-Ф", "9999078900001234", "ФН-1.1", "19", "5"}, kkt);
    const QString expectedKKT = QStringLiteral(
        "Параметры ФР\r\n====================================\r\nКод завода: 77\r\nзав. номер ККТ: 0012345678\r\n"
        "Модель ККТ: Кельво-Ф\r\nзав. номер ФН: 9999078900001234\r\nМодель ФН: ФН-1.1\r\nВерсия модели: 19\r\n"
        "Номер автомата: 5\r\nПроизводитель: VEXOLT\r\n");
    // The expected text goes through the same ANSI conversion, so the comparison covers the
    // encoding and the line ends as well as the words.
    EXPECT_EQ(ReadAll(kkt), rtl::QStringToAnsi(expectedKKT));

    // The cashier's INN is left unset: its line must still appear, with the blank after the colon
    // and nothing behind it.
    TN7CloseFNRec c;
    c.UserName = "ООО Ромашка";
    c.Address = "г. Москва";
    c.PayPlace = "Магазин";
    c.INN = "7701234567";
    c.RNM = "0000000001012345";
    c.KKTSerial = "0012345678";
    c.FFD = 4;
    c.SessionNumber = 12;
    c.Cashier = "Иванов";
    c.FNSerial = "9999078900001234";
    // Single-digit hour, minute and second show the zero padding: 09:07:03.
    c.DateTime = EncodeDateTime({2024, 3, 5, 9, 7, 3});
    c.DocNumber = 1208;
    c.FiscalSign = "3123456789";
    const QString closeFile = dir.filePath("close.txt");
    WriteN7CloseFN(c, closeFile);
    const QString expectedClose = QStringLiteral(
        "Отчёт о закрытии архива\r\n=====================================\r\nТип документа: 3\r\n"
        "наименование пользователя: ООО Ромашка\r\nадрес: г. Москва\r\nместо расчетов: Магазин\r\n"
        "ИНН пользователя: 7701234567\r\nрег. номер ККТ: 0000000001012345\r\nзав. номер ККТ: 0012345678\r\n"
        "версия ФФД: 4\r\nномер смены: 12\r\nкассир: Иванов\r\nИНН кассира: \r\nзав. номер ФН: 9999078900001234\r\n"
        "дата, время: 05.03.2024 09:07:03\r\nпорядковый номер ФД: 1208\r\nФП документа: 3123456789\r\n");
    EXPECT_EQ(ReadAll(closeFile), rtl::QStringToAnsi(expectedClose));

    // The folder does not exist and is not created by the writer. Any message will do here, as
    // long as the failure is raised and not swallowed.
    EXPECT_NE(ErrorOf([&] { WriteN7CloseFN(c, dir.filePath("missing/close.txt")); }), "no error");
}

} // namespace

namespace {

// A ten-digit INN whose check digit matches, from its first nine digits.
QString ValidINN(const QString& nine)
{
    // Asks CheckINN about each last digit in turn, so the checksum rule is not repeated in the
    // test.
    for (int d = 0; d <= 9; ++d)
        if (CheckINN(nine + QString::number(d)))
            return nine + QString::number(d);
    // Empty when no digit is accepted; AFileFillsTheRecord asserts against that before using the
    // result.
    return {};
}

// A complete file in which just the two INNs and the port vary. The user name must stay the first
// line, because a test drops it with mid(1).
QStringList RegFile(const QString& inn, const QString& ofdInn, const QString& port)
{
    return {QStringLiteral("НАИМЕНОВАНИЕ ПОЛЬЗОВАТЕЛЯ: ООО Ромашка"),
            QStringLiteral("адрес сайта ФНС: www.nalog.gov.ru"),
            QStringLiteral("Адрес:  г. Москва"),
            QStringLiteral("ИНН пользователя: ") + inn,
            QStringLiteral("рег. номер ККТ: 0000000001012345"),
            QStringLiteral("системы налогообложения: 2"),
            QStringLiteral("Признак банковского агента: 1"),
            QStringLiteral("Признак банковского субагента: 0"),
            QStringLiteral("признак платежного агента: 0"),
            QStringLiteral("Признак платежного субагента: 1"),
            QStringLiteral("автономный режим: 1"),
            QStringLiteral("признак АС БСО: 0"),
            QStringLiteral("признак шифрования: 1"),
            QStringLiteral("автоматический режим: 0"),
            QStringLiteral("признак услуги: 0"),
            QStringLiteral("признак расчетов в интернете: 1"),
            QStringLiteral("признак лотереи: 1"),
            QStringLiteral("признак развозной торговли: 0"),
            QStringLiteral("признак продажи подакцизных товаров: 1"),
            QStringLiteral("признак проведения игр: 0"),
            QStringLiteral("признак платежный терминал: 0"),
            QStringLiteral("признак установки принтера в автомате: 1"),
            QStringLiteral("место расчетов: Магазин"),
            QStringLiteral("наименование ОФД: ОФД"),
            QStringLiteral("ИНН ОФД: ") + ofdInn,
            QStringLiteral("Сервер ОФД: ofd.example.ru"),
            QStringLiteral("Порт: ") + port};
}

TEST(N7RegParams, AFileFillsTheRecord)
{
    const QString inn = ValidINN("770708389");
    const QString ofdInn = ValidINN("770435851");
    ASSERT_FALSE(inn.isEmpty());
    ASSERT_FALSE(ofdInn.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("reg.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rtl::QStringToAnsi(RegFile(inn, ofdInn, "7777").join("\r\n") + "\r\n"));
    f.close();
    TRegParams r;
    // A leftover value, so that the zero expected at the end proves the reader clears the field.
    r.ReasonCodesEx = 0x55;
    ReadN7RegParams(r, path);
    EXPECT_EQ(r.User, "ООО Ромашка");
    EXPECT_EQ(r.Address, " г. Москва");
    EXPECT_EQ(r.INN, inn);
    // The file holds code 2, stored as the bit 1 << 2.
    EXPECT_EQ(r.TaxSystem, 4);
    // Of the four agent flags the bank agent and the payment subagent are 1, which gives bits 0
    // and 3, or 9.
    EXPECT_EQ(r.Agent, 0b1001);
    // Offline mode, encryption and internet settlement are 1 in the file and make up the three
    // bits, 35 in all.
    EXPECT_EQ(r.WorkMode, 0b100011);
    EXPECT_EQ(r.WorkModeEx, 0b1101); // excise, lottery, printer in automat
    EXPECT_EQ(r.OFDServer, "ofd.example.ru");
    EXPECT_EQ(r.OFDPort, 7777);
    EXPECT_EQ(r.ReasonCodesEx, 0u);
}

TEST(N7RegParams, TheChecksRefuseWithTheirOwnMessage)
{
    const QString inn = ValidINN("770708389");
    const QString ofdInn = ValidINN("770435851");
    // Each case spoils one thing in an otherwise good file. The ports 0 and 65536 lie just outside
    // the range, and the first case picks another last digit should 7707083890 be the valid
    // number.
    const struct {
        QStringList Lines;
        const char* Error;
    } cases[] = {
        {RegFile("7707083890" == inn ? "7707083891" : "7707083890", ofdInn, "7777"),
         "Некорректный ИНН пользователя в файле: "},
        {RegFile(inn, "123", "7777"), "Некорректный ИНН ОФД в файле: 123"},
        {RegFile(inn, ofdInn, "0"), "Некорректный порт ОФД в файле: 0"},
        {RegFile(inn, ofdInn, "65536"), "Некорректный порт ОФД в файле: 65536"},
        {RegFile(inn, ofdInn, "x"), "Некорректное значение атрибута файла\"Порт\": x"},
        {RegFile("", ofdInn, "7777"), "Не заполнен атрибут файла: ИНН пользователя"},
        {RegFile(inn, ofdInn, "7777").mid(1), "Не найден атрибут файла: наименование пользователя"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        TRegParams r;
        const std::string error = ErrorOf([&] { ReadN7RegParams(r, c.Lines); });
        // rfind from position 0 is a prefix test, needed because the first message goes on with
        // the number itself.
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
    }
}

TEST(N7RegParams, AFileOverOneMebibyteIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the limit. The content has no attributes either, so the message checked below
    // shows that the size was refused, not a missing key.
    f.write(QByteArray(MaxN7FileSize + 1, 'a'));
    f.close();
    TRegParams r;
    EXPECT_EQ(ErrorOf([&] { ReadN7RegParams(r, path); }).rfind("Файл слишком большой", 0), 0u);
}

} // namespace
