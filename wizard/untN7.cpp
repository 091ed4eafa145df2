#include "wizard/untN7.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"

#include <QSaveFile>

namespace {

QString Safe(const QString& Part)
{
    QString result = Part;
    for (qsizetype i = 0; i < result.size(); ++i)
        if (result[i] == u'/' || result[i].unicode() < 32 || result[i].unicode() == 127 ||
            (i == 0 && result[i] == u'.'))
            result[i] = u'_';
    return result;
}

QString DateTimeText(TDateTime Value)
{
    return rtl::DateTimeToQt(Value).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

QString GetN7Attr(const QStringList& Lines, const QString& Key)
{
    const QString prefix = (Key + u':').toUpper();
    for (const QString& line : Lines) {
        if (!line.toUpper().startsWith(prefix))
            continue;
        QString value = line.mid(line.indexOf(u':') + 1);
        if (value.startsWith(u' '))
            value.remove(0, 1);
        return value;
    }
    throw Exception((QStringLiteral("Не найден атрибут файла: ") + Key).toStdString());
}

bool GetN7AttrBool(const QStringList& Lines, const QString& Key)
{
    return GetN7Attr(Lines, Key).trimmed() == QStringLiteral("1");
}

int GetN7AttrInt(const QStringList& Lines, const QString& Key)
{
    const QString value = GetN7Attr(Lines, Key).trimmed();
    bool ok = false;
    const int result = value.toInt(&ok, 10);
    if (!ok)
        throw Exception((QStringLiteral("Некорректное значение атрибута файла\"") + Key + QStringLiteral("\": ") + value).toStdString());
    return result;
}

uint8_t TaxSystemFromCode(int Code)
{
    if (Code < 0 || Code > 5)
        throw Exception("Некорректная система налогообложения: " + std::to_string(Code));
    return static_cast<uint8_t>(1u << Code);
}

QString TaxSystemToCode(int TaxSystem)
{
    for (int bit = 0; bit <= 5; ++bit)
        if (TaxSystem & (1 << bit))
            return QString::number(bit);
    return {};
}

QString N7BoolToStr(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

QString N7FileName(int DocType, const QString& FactoryCode, const QString& KKTSerial, TDateTime Date)
{
    return QStringLiteral("%1_%2_%3_%4.txt")
        .arg(rtl::DateTimeToQt(Date).toString(QStringLiteral("yyyyMMdd")))
        .arg(DocType, 2, 10, QLatin1Char('0'))
        .arg(Safe(FactoryCode), Safe(KKTSerial));
}

void WriteN7Lines(const QStringList& Lines, const QString& FileName)
{
    QByteArray bytes;
    for (const QString& line : Lines)
        bytes += rtl::QStringToAnsi(line) + "\r\n";
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception((QStringLiteral("Не удалось записать файл ") + FileName + QStringLiteral(": ") + file.errorString()).toStdString());
}

void WriteN7KKTParams(const TN7KKTParamsRec& P, const QString& FileName)
{
    WriteN7Lines({QStringLiteral("Параметры ФР"), QString(36, u'='), QStringLiteral("Код завода: ") + P.FactoryCode,
                  QStringLiteral("зав. номер ККТ: ") + P.KKTSerial, QStringLiteral("Модель ККТ: ") + P.KKTModel,
                  QStringLiteral("зав. номер ФН: ") + P.FNSerial, QStringLiteral("Модель ФН: ") + P.FNModel,
                  QStringLiteral("Версия модели: ") + P.KKTModelNumber,
                  QStringLiteral("Номер автомата: ") + P.AutomatNumber, QStringLiteral("Производитель: VEXOLT")},
                 FileName);
}

void WriteN7CloseFN(const TN7CloseFNRec& C, const QString& FileName)
{
    WriteN7Lines({QStringLiteral("Отчёт о закрытии архива"), QString(37, u'='), QStringLiteral("Тип документа: 3"),
                  QStringLiteral("наименование пользователя: ") + C.UserName, QStringLiteral("адрес: ") + C.Address,
                  QStringLiteral("место расчетов: ") + C.PayPlace, QStringLiteral("ИНН пользователя: ") + C.INN,
                  QStringLiteral("рег. номер ККТ: ") + C.RNM, QStringLiteral("зав. номер ККТ: ") + C.KKTSerial,
                  QStringLiteral("версия ФФД: ") + QString::number(C.FFD),
                  QStringLiteral("номер смены: ") + QString::number(C.SessionNumber),
                  QStringLiteral("кассир: ") + C.Cashier, QStringLiteral("ИНН кассира: ") + C.CashierINN,
                  QStringLiteral("зав. номер ФН: ") + C.FNSerial,
                  QStringLiteral("дата, время: ") + DateTimeText(C.DateTime),
                  QStringLiteral("порядковый номер ФД: ") + QString::number(C.DocNumber),
                  QStringLiteral("ФП документа: ") + C.FiscalSign},
                 FileName);
}
