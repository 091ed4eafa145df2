/*
 * Turns a driver result code into its text, trying three sources in order: the driver's own
 * wording, the register's table, then a general text with the number in it. Every code therefore
 * gets a text.
 */
#include "platform/kelvo/ResultCodes.h"

#include "platform/kelvo/RegisterErrors.h"
#include "platform/kelvo/SimText.h"

namespace kelvo {

std::string ResultCodeDescription(int code)
{
    // These cases win over the register's table, also for positive codes such as 80.
    switch (code) {
    case code::Ok: return SimText("Ошибок нет");
    case code::NoConnection: return SimText("Нет связи с устройством");
    case code::PortUnavailable: return SimText("Порт недоступен");
    case code::PortBusy: return SimText("Порт занят другой программой");
    case code::NoDriverWindows: return SimText("Окна драйвера в этой программе недоступны");
    case code::NoMoreDocuments: return SimText("Документов больше нет");
    case code::NoMoreData: return SimText("Запрошенных данных больше нет");
    case code::PrintingBusy: return SimText("Идёт печать, повторите команду");
    case code::PastLastRegister: return SimText("Номер регистра за пределами диапазона");
    case code::NotSupported: return SimText("Команда не поддерживается устройством");
    case code::DeviceBusy: return SimText("Устройство занято, повторите команду");
    case code::PreviousCommandPrinting: return SimText("Идёт печать предыдущей команды");
    case code::NoSuchTable: return SimText("Таблица с таким номером не существует");
    case code::InvalidParameter: return SimText("Некорректное значение параметра");
    default: break;
    }
    // Negative codes stop here and never reach the register's lookup: -7 has no case and gets the
    // driver text with its number.
    if (code < 0)
        return SimText("Ошибка драйвера (код %d)", code);
    // 0x45, which is 69, has no case above, so its text is looked up here.
    if (RegisterErrorKnown(code))
        return RegisterErrorText(code);
    return SimText("Ошибка устройства (код %d)", code);
}

} // namespace kelvo
