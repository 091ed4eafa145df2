/*
 * Checks the Russian texts returned for numeric codes by two document type functions and one error
 * function. The expected texts stand in tables here, and the tests walk the tables as well as
 * ranges of codes around them, so a missing entry and a surplus one both fail. A code without an
 * entry must give the fallback text, not an empty string.
 */
#include "testprog/frame/PrinterTypes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One code as two separate tables see it. The tables number documents differently, so a text from
// one must not be used to fill a gap in the other.
struct DocType {
    int code;
    const char* search; // nullptr: no entry in that table
    const char* status;
};

// Code 4 shows the difference: "Бланк строгой отчетности" in the search table, "Кассовый чек" in
// the status table. Code 3 has a text in the first only, code 8 in the second only.
const DocType kDocTypes[] = {
    {0, "Нет открытого документа", "Нет открытого документа"},
    {1, "Отчет о регистрации", "Отчет о регистрации"},
    {2, "Отчет об открытии смены", "Отчет об открытии смены"},
    {3, "Кассовый чек", nullptr},
    {4, "Бланк строгой отчетности", "Кассовый чек"},
    {5, "Отчет о закрытии смены", nullptr},
    {6, "Отчет о закрытии фискального накопителя", nullptr},
    {7, "Подтверждение оператора", nullptr},
    {8, nullptr, "Отчет о закрытии смены"},
    {11, "Отчет об изменении параметров регистрации", nullptr},
    {16, nullptr, "Отчет о закрытии фискального накопителя"},
    {17, nullptr, "Бланк строгой отчетности"},
    {18, nullptr, "Отчет об изменении параметров регистрации в связи с заменой ФН"},
    {19, nullptr, "Отчет об изменении параметров регистрации"},
    {20, nullptr, "Кассовый чек коррекции"},
    {21, "Отчет о текущем состоянии расчетов", "Бланк строгой отчетности коррекции"},
    {23, nullptr, "Отчет о текущем состоянии расчетов"},
    {31, "Кассовый чек коррекции", nullptr},
    {41, "Бланк строгой отчетности", nullptr},
};

// The numbering has gaps, for example 15, 19 and 34. They are left out on purpose of the lookup: a
// code not found here is expected to give the unknown error text.
const std::map<int, const char*> kErrors = {
    {1, "Неизвестная команда, неверный формат посылки или неизвестные параметры"},
    {2, "Другое состояние ФН"},
    {3, "Отказ ФН"},
    {4, "Отказ КС"},
    {5, "Параметры команды не соответствуют сроку жизни ФН"},
    {6, "Архив ФН переполнен"},
    {7, "Неверные дата и/или время"},
    {8, "Нет запрошенных данных"},
    {9, "Некорректное значение параметров команды"},
    {10, "Некорректная команда"},
    {11, "Неразрешенные реквизиты"},
    {12, "Дублирование данных"},
    {13, "Отсутствуют данные, необходимые для корректного учета в ФН"},
    {14, "Количество позиций в документе превысило допустимый предел"},
    {16, "Превышение размеров TLV данных"},
    {17, "Нет транспортного соединения"},
    {18, "Исчерпан ресурс ФН"},
    {20, "Ограничение ресурса ФН"},
    {21, "Исчерпан ресурс Ожидания передачи сообщения"},
    {22, "Продолжительность смены более 24 часов"},
    {23, "Некорректные данные о промежутке времени между фискальными документами"},
    {24, "Некорректный реквизит, переданный ККТ в ФН"},
    {25, "Реквизит не соответствует установкам при регистрации"},
    {32, "Ошибка при обработке ответа в ФН"},
    {33, "Нет связи с ФН. Фатальная ошибка !!!"},
    {35, "Ошибка сервиса обновления ключей проверки кодов маркировки"},
    {36, "Неизвестный ответ сервиса обновления ключей проверки"},
    {48, "ФН не отвечает"},
    {121, "Ошибка часов"},
    {160, "Запрещена работа с маркированным товарами"},
    {161, "Неверная последовательность команд группы Bxh"},
    {162, "Работа с маркированными товарами временно заблокирована"},
    {163, "Переполнена таблица хранения КМ"},
    {170, "В блоке TLV отсутствуют необходимые реквизиты"},
    {172, "В реквизите 2007 содержится КМ, который ранее не проверялся в ФН"},
};

const QString kUnknownType = QStringLiteral("Неизвестный тип документа");

} // namespace

TEST(PrinterTypes, DocumentTypesOfBothTables)
{
    for (const DocType& d : kDocTypes) {
        // A null text stands for the fallback, so a code present in one table is also checked for
        // being absent from the other.
        EXPECT_EQ(FNFindDocumentTypeToStr(d.code), d.search ? QString::fromUtf8(d.search) : kUnknownType) << d.code;
        EXPECT_EQ(FNStatusDocumentTypeToStr(d.code), d.status ? QString::fromUtf8(d.status) : kUnknownType) << d.code;
    }
    // Spelled out literally, these hold even if kDocTypes is edited together with the code it
    // checks.
    EXPECT_EQ(FNFindDocumentTypeToStr(3), "Кассовый чек");
    EXPECT_EQ(FNStatusDocumentTypeToStr(3), kUnknownType);
    EXPECT_NE(FNFindDocumentTypeToStr(4), FNStatusDocumentTypeToStr(4));
    EXPECT_EQ(FNStatusDocumentTypeToStr(21), "Бланк строгой отчетности коррекции");
}

TEST(PrinterTypes, CodesWithoutAnEntryAreUnknown)
{
    // True if the code is in either table. Codes with a text in just one are covered by the
    // previous test, so the sweep below skips them.
    auto listed = [](int code) {
        for (const DocType& d : kDocTypes)
            if (d.code == code) return true;
        return false;
    };
    // Runs from below zero to past 255, so negative codes and codes too large for a byte are
    // expected to be unknown as well.
    for (int code = -3; code <= 300; ++code) {
        if (listed(code)) continue;
        EXPECT_EQ(FNFindDocumentTypeToStr(code), kUnknownType) << code;
        EXPECT_EQ(FNStatusDocumentTypeToStr(code), kUnknownType) << code;
    }
}

TEST(PrinterTypes, ErrorTexts)
{
    for (int code = -300; code <= 300; ++code) {
        // Listed and unlisted codes go through the same comparison: 14 finds its text, 15 finds
        // nothing and expects the fallback.
        const auto it = kErrors.find(code);
        const QString expected = QString::fromUtf8(it != kErrors.end() ? it->second : "Неизвестный код ошибки");
        EXPECT_EQ(GetFNErrorDescription(code), expected) << code;
    }
    // Adds the ends of the int range to a few gaps; a lookup that used the code as an index would
    // fail there.
    for (int code : {15, 19, 34, 49, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(GetFNErrorDescription(code), "Неизвестный код ошибки") << code;
}
