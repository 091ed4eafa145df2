// The verification-key update state as one text.

#include "testprog/fn/untFNKeys.h"

#include <gtest/gtest.h>

namespace {

struct KeysCase {
    int result;
    int status;
    const char* text;
};

const KeysCase kCases[] = {
    // Bits 0, 2 and 3: three keys, and the failure line of bit 0.
    {0, 13, "ОБНОВЛЕНО КЛЮЧЕЙ: 3, ОШИБОК НЕТ\r\nОбновление ключей проверки не выполнено."},
    // Bits 0 and 1: only the longer line.
    {0, 3,
     "ОБНОВЛЕНО КЛЮЧЕЙ: 0, ОШИБОК НЕТ\r\n"
     "Обновление ключей проверки не выполнено. Обратитесь в службу технической поддержки"},
    {0, 8, "ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ"},
    {0, 9, "ОБНОВЛЕНО КЛЮЧЕЙ: 2, ОШИБОК НЕТ\r\nОбновление ключей проверки не выполнено."},
    {254, 0, "Обновление не требуется"},
    {255, 2,
     "НЕТ СВЯЗИ\r\nОбновление ключей проверки не выполнено. Обратитесь в службу технической поддержки"},
    {255, 3,
     "НЕТ СВЯЗИ\r\nОбновление ключей проверки не выполнено. Обратитесь в службу технической поддержки"},
    // Other codes are the FN's own error texts.
    {2, 0, "Другое состояние ФН"},
    {35, 0, "Ошибка сервиса обновления ключей проверки кодов маркировки"},
    {15, 1, "Неизвестный код ошибки\r\nОбновление ключей проверки не выполнено."},
    // The count is the status's upper 30 bits, never negative.
    {0, -4, "ОБНОВЛЕНО КЛЮЧЕЙ: 1073741823, ОШИБОК НЕТ"},
};

TEST(GetUpdateKeysResult, ResultAndStatus)
{
    for (const KeysCase& c : kCases)
        EXPECT_EQ(GetUpdateKeysResult(c.result, c.status).toStdString(), c.text) << c.result << "/" << c.status;
}

} // namespace
