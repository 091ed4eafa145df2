/*
 * Turns a key-update result into memo text: the code picks the first line, and the two low bits of
 * the status may add a second.
 */
#include "testprog/fn/untFNKeys.h"

#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PrinterTypes.h"

#include <cstdint>

namespace {

constexpr int NoUpdateNeeded = 254;
constexpr int NoConnection = 255;

int GetKeysCount(int Status)
{
    // Shifted as unsigned, so a negative status brings in zeros. Status 13 means 3 keys with bit 0
    // set.
    return static_cast<int>(static_cast<uint32_t>(Status) >> 2);
}

} // namespace

QString GetUpdateKeysResult(int ResultCode, int Status)
{
    QString text;
    switch (ResultCode) {
    case 0: text = GetRes("ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(GetKeysCount(Status)); break;
    case NoUpdateNeeded: text = GetRes("Обновление не требуется"); break;
    case NoConnection: text = GetRes("НЕТ СВЯЗИ"); break;
    default: text = GetFNErrorDescription(ResultCode); break;
    }
    // Bit 1 is tested first, so with both bits set only the longer text appears.
    if (Status & 0x02)
        text += QStringLiteral("\r\n") +
                GetRes("Обновление ключей проверки не выполнено. Обратитесь в службу технической поддержки");
    else if (Status & 0x01)
        text += QStringLiteral("\r\n") + GetRes("Обновление ключей проверки не выполнено.");
    return text;
}
