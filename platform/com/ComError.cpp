/*
 * Gives an error status its text and raises it as an EOleException; a status without a text of its
 * own falls back on the text of its code.
 */
#include "platform/com/ComError.h"

#include "platform/rtl/Convert.h"

namespace com {

std::string StatusText(HResult code)
{
    switch (code) {
    case S_OK: return "Операция успешно завершена";
    case E_FAIL: return "Неопознанная ошибка";
    case E_ACCESSDENIED: return "Отказано в доступе";
    case DISP_E_MEMBERNOTFOUND: return "Элемент не найден";
    case DISP_E_TYPEMISMATCH: return "Несоответствие типа";
    case DISP_E_BADPARAMCOUNT: return "Неверное число параметров";
    case REGDB_E_CLASSNOTREG: return "Класс не зарегистрирован";
    // The unsigned cast keeps the 32-bit pattern of a negative code.
    default: return "Ошибка " + IntToHex(static_cast<uint32_t>(code), 8);
    }
}

void Raise(const Status& status)
{
    throw EOleException(status.Description.empty() ? StatusText(status.Code) : status.Description,
                        status.Code);
}

} // namespace com
