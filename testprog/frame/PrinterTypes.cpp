/*
 * Turns numeric codes from the fiscal storage into Russian texts, with a general "unknown" text
 * for a code that has no case. The two document lookups pass their text through the catalogue at
 * the moment of the call, so the result follows the language then in use. The error lookup only
 * picks a literal and converts it from UTF-8. No state is kept between calls.
 */
#include "testprog/frame/PrinterTypes.h"

#include "testprog/frame/LangUtils.h"

// The caller must know which query a code came from, since the same number means different things:
// 4 is a strict reporting form here but a cash receipt in FNStatusDocumentTypeToStr, where the
// form is 17.
QString FNFindDocumentTypeToStr(int Code)
{
    switch (Code) {
    case 0: return GetRes("Нет открытого документа");
    case 1: return GetRes("Отчет о регистрации");
    case 2: return GetRes("Отчет об открытии смены");
    case 3: return GetRes("Кассовый чек");
    case 4: return GetRes("Бланк строгой отчетности");
    case 5: return GetRes("Отчет о закрытии смены");
    case 6: return GetRes("Отчет о закрытии фискального накопителя");
    case 7: return GetRes("Подтверждение оператора");
    case 11: return GetRes("Отчет об изменении параметров регистрации");
    case 21: return GetRes("Отчет о текущем состоянии расчетов");
    case 31: return GetRes("Кассовый чек коррекции");
    case 41: return GetRes("Бланк строгой отчетности");
    // Numbers between the listed ones, such as 8 to 10, and negative values end here too.
    default: return GetRes("Неизвестный тип документа");
    }
}

// Use this only for the code of the status query. A search result passed here would be misread: 3,
// a receipt in a search, has no case and would come out as unknown.
QString FNStatusDocumentTypeToStr(int Code)
{
    switch (Code) {
    case 0: return GetRes("Нет открытого документа");
    case 1: return GetRes("Отчет о регистрации");
    case 2: return GetRes("Отчет об открытии смены");
    case 4: return GetRes("Кассовый чек");
    case 8: return GetRes("Отчет о закрытии смены");
    case 16: return GetRes("Отчет о закрытии фискального накопителя");
    // The codes up to 16 double each time, but from 17 on they are plain numbers. They must be
    // compared whole and not tested as bits: 17 is a form of its own, not 16 combined with 1.
    case 17: return GetRes("Бланк строгой отчетности");
    case 18: return GetRes("Отчет об изменении параметров регистрации в связи с заменой ФН");
    case 19: return GetRes("Отчет об изменении параметров регистрации");
    case 20: return GetRes("Кассовый чек коррекции");
    case 21: return GetRes("Бланк строгой отчетности коррекции");
    case 23: return GetRes("Отчет о текущем состоянии расчетов");
    default: return GetRes("Неизвестный тип документа");
    }
}

QString GetFNErrorDescription(int Code)
{
    // Stays in place for a code with no case below. That includes 0 and the gaps at 15, 19 and 34,
    // so a caller has to tell success from failure before asking for a text.
    const char* text = "Неизвестный код ошибки";
    switch (Code) {
    case 1: text = "Неизвестная команда, неверный формат посылки или неизвестные параметры"; break;
    case 2: text = "Другое состояние ФН"; break;
    case 3: text = "Отказ ФН"; break;
    case 4: text = "Отказ КС"; break;
    case 5: text = "Параметры команды не соответствуют сроку жизни ФН"; break;
    case 6: text = "Архив ФН переполнен"; break;
    case 7: text = "Неверные дата и/или время"; break;
    case 8: text = "Нет запрошенных данных"; break;
    case 9: text = "Некорректное значение параметров команды"; break;
    case 10: text = "Некорректная команда"; break;
    case 11: text = "Неразрешенные реквизиты"; break;
    case 12: text = "Дублирование данных"; break;
    case 13: text = "Отсутствуют данные, необходимые для корректного учета в ФН"; break;
    case 14: text = "Количество позиций в документе превысило допустимый предел"; break;
    case 16: text = "Превышение размеров TLV данных"; break;
    case 17: text = "Нет транспортного соединения"; break;
    case 18: text = "Исчерпан ресурс ФН"; break;
    case 20: text = "Ограничение ресурса ФН"; break;
    case 21: text = "Исчерпан ресурс Ожидания передачи сообщения"; break;
    case 22: text = "Продолжительность смены более 24 часов"; break;
    case 23: text = "Некорректные данные о промежутке времени между фискальными документами"; break;
    case 24: text = "Некорректный реквизит, переданный ККТ в ФН"; break;
    case 25: text = "Реквизит не соответствует установкам при регистрации"; break;
    // The labels are decimal, so a code written as 0x20 in a protocol listing is this case, 32.
    case 32: text = "Ошибка при обработке ответа в ФН"; break;
    case 33: text = "Нет связи с ФН. Фатальная ошибка !!!"; break;
    case 35: text = "Ошибка сервиса обновления ключей проверки кодов маркировки"; break;
    case 36: text = "Неизвестный ответ сервиса обновления ключей проверки"; break;
    case 48: text = "ФН не отвечает"; break;
    case 121: text = "Ошибка часов"; break;
    case 160: text = "Запрещена работа с маркированным товарами"; break;
    case 161: text = "Неверная последовательность команд группы Bxh"; break;
    case 162: text = "Работа с маркированными товарами временно заблокирована"; break;
    case 163: text = "Переполнена таблица хранения КМ"; break;
    case 170: text = "В блоке TLV отсутствуют необходимые реквизиты"; break;
    case 172: text = "В реквизите 2007 содержится КМ, который ранее не проверялся в ФН"; break;
    }
    return QString::fromUtf8(text);
}
