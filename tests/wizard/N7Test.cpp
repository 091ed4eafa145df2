// The N7 files: the attribute reader, the tax-system codes, the file names
// and the two report writers, byte for byte.

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlQt.h"
#include "wizard/untN7.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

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
    EXPECT_TRUE(GetN7AttrBool(Lines, QStringLiteral("признак лотереи")));
    EXPECT_FALSE(GetN7AttrBool(Lines, QStringLiteral("признак проведения игр")));
    EXPECT_FALSE(GetN7AttrBool(Lines, QStringLiteral("признак АС БСО")));
    EXPECT_EQ(ErrorOf([] { GetN7Attr(Lines, QStringLiteral("ИНН ОФД")); }), "Не найден атрибут файла: ИНН ОФД");
    EXPECT_EQ(ErrorOf([] { GetN7AttrInt(Lines, QStringLiteral("системы налогообложения")); }),
              "Некорректное значение атрибута файла\"системы налогообложения\": x2");
}

TEST(N7Attributes, TaxSystemsAndBooleans)
{
    EXPECT_EQ(TaxSystemFromCode(0), 1);
    EXPECT_EQ(TaxSystemFromCode(2), 4);
    EXPECT_EQ(TaxSystemFromCode(5), 32);
    EXPECT_EQ(ErrorOf([] { TaxSystemFromCode(6); }), "Некорректная система налогообложения: 6");
    EXPECT_EQ(ErrorOf([] { TaxSystemFromCode(-1); }), "Некорректная система налогообложения: -1");
    EXPECT_EQ(TaxSystemToCode(4), "2");
    EXPECT_EQ(TaxSystemToCode(6), "1");
    EXPECT_EQ(TaxSystemToCode(0), "");
    EXPECT_EQ(TaxSystemToCode(64), "");
    EXPECT_EQ(N7BoolToStr(true), "1");
    EXPECT_EQ(N7BoolToStr(false), "0");
}

TEST(N7FileName, DateTypeFactoryAndSerial)
{
    const TDateTime day = EncodeDateTime({2024, 3, 5, 23, 59, 59});
    EXPECT_EQ(N7FileName(4, "77", "123", day), "20240305_04_77_123.txt");
    EXPECT_EQ(N7FileName(12, "", "", day), "20240305_12__.txt");
    EXPECT_EQ(N7FileName(3, "../x", "a/b\tc", day), "20240305_03__._x_a_b_c.txt");
    EXPECT_EQ(N7FileName(3, ".hidden", "1.2", day), "20240305_03__hidden_1.2.txt");
}

TEST(N7Writers, TheReportsByteForByte)
{
    QTemporaryDir dir;
    const QString kkt = dir.filePath("kkt.txt");
    QFile old(kkt);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file, longer than nothing");
    old.close();
    WriteN7KKTParams({"77", "0012345678", "Кельво-Ф", "9999078900001234", "ФН-1.1", "19", "5"}, kkt);
    const QString expectedKKT = QStringLiteral(
        "Параметры ФР\r\n====================================\r\nКод завода: 77\r\nзав. номер ККТ: 0012345678\r\n"
        "Модель ККТ: Кельво-Ф\r\nзав. номер ФН: 9999078900001234\r\nМодель ФН: ФН-1.1\r\nВерсия модели: 19\r\n"
        "Номер автомата: 5\r\nПроизводитель: VEXOLT\r\n");
    EXPECT_EQ(ReadAll(kkt), rtl::QStringToAnsi(expectedKKT));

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

    EXPECT_NE(ErrorOf([&] { WriteN7CloseFN(c, dir.filePath("missing/close.txt")); }), "no error");
}

} // namespace
