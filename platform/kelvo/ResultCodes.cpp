#include "platform/kelvo/ResultCodes.h"

#include "platform/kelvo/RegisterErrors.h"

namespace kelvo {

std::string ResultCodeDescription(int code)
{
    switch (code) {
    case code::Ok: return "Ошибок нет";
    case code::NoConnection: return "Нет связи с устройством";
    case code::PortUnavailable: return "Порт недоступен";
    case code::PortBusy: return "Порт занят другой программой";
    case code::NoMoreDocuments: return "Документов больше нет";
    case code::NoMoreData: return "Запрошенных данных больше нет";
    case code::PrintingBusy: return "Идёт печать, повторите команду";
    case code::PastLastRegister: return "Номер регистра за пределами диапазона";
    case code::NotSupported: return "Команда не поддерживается устройством";
    case code::DeviceBusy: return "Устройство занято, повторите команду";
    case code::PreviousCommandPrinting: return "Идёт печать предыдущей команды";
    case code::NoSuchTable: return "Таблица с таким номером не существует";
    case code::InvalidParameter: return "Некорректное значение параметра";
    default: break;
    }
    if (code < 0)
        return "Ошибка драйвера (код " + std::to_string(code) + ")";
    if (RegisterErrorKnown(code))
        return RegisterErrorText(code);
    return "Ошибка устройства (код " + std::to_string(code) + ")";
}

} // namespace kelvo
