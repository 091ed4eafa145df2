/*
 * Moves registration data between TRegParams and "key: value" text lines. On the way in,
 * ReadN7Lines yields the lines, GetN7Attr and its typed wrappers pick values out of them, and
 * ReadN7RegParams fills the record first and checks it afterwards. On the way out, each report is
 * built as a list of lines and passed to WriteN7Lines, where the encoding and the file replacement
 * happen. The functions keep no state between calls and report failure by raising Exception. The
 * bit numbers of agents and work modes stand in both the reader and the registration writer, so a
 * change in one needs the same change in the other.
 */
#include "wizard/untN7.h"

#include "foundation/BinUtils.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "wizard/RegParams.h"
#include "wizard/untUtils.h"

#include <QFile>

#include <QSaveFile>

namespace {

// Replaces characters one for one, so the length stays the same. A slash would otherwise split the
// file name into folders. Only a dot in first place is replaced: "../a" becomes "_._a".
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
    // The colon belongs to the prefix, so a key does not match a longer key that starts the same
    // way: "Адрес" finds "адрес: ..." but not "адрес сайта ФНС: ...".
    const QString prefix = (Key + u':').toUpper();
    for (const QString& line : Lines) {
        if (!line.toUpper().startsWith(prefix))
            continue;
        // The first colon is the one that ends the key, so colons inside the value survive, as in
        // the time "10:15:00".
        QString value = line.mid(line.indexOf(u':') + 1);
        // Just one blank goes; further blanks stay in the value, which is why the typed readers
        // below trim it again.
        if (value.startsWith(u' '))
            value.remove(0, 1);
        return value;
    }
    // Reached only when no line has the key. A key with nothing after its colon is found and gives
    // an empty value.
    throw Exception((QStringLiteral("Не найден атрибут файла: ") + Key).toStdString());
}

// Text other than "1", an empty value included, counts as false, but a missing key still raises.
bool GetN7AttrBool(const QStringList& Lines, const QString& Key)
{
    return GetN7Attr(Lines, Key).trimmed() == QStringLiteral("1");
}

int GetN7AttrInt(const QStringList& Lines, const QString& Key)
{
    const QString value = GetN7Attr(Lines, Key).trimmed();
    // Base 10 is fixed, so "010" reads as 10 and "0x10" is refused. Empty text and numbers too big
    // for an int also clear ok. Range checks are left to the callers.
    bool ok = false;
    const int result = value.toInt(&ok, 10);
    if (!ok)
        throw Exception((QStringLiteral("Некорректное значение атрибута файла\"") + Key + QStringLiteral("\": ") + value).toStdString());
    return result;
}

uint8_t TaxSystemFromCode(int Code)
{
    // Checked before the shift: code 0 gives 1, code 2 gives 4 and code 5 gives 32, so the result
    // fits the byte.
    if (Code < 0 || Code > 5)
        throw Exception("Некорректная система налогообложения: " + std::to_string(Code));
    return static_cast<uint8_t>(1u << Code);
}

QString TaxSystemToCode(int TaxSystem)
{
    // Undoes TaxSystemFromCode when a single bit is set. With several bits only the lowest
    // survives: 6 (bits 1 and 2) gives "1".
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
    // For 5 March 2024, type 3, factory "F1" and serial "0007" this gives
    // "20240305_03_F1_0007.txt". The two typed parts go into one arg call, so a "%4" inside the
    // factory code is not taken for the serial's place.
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
    // The order matters: commit, which puts the new file in place, is reached only after a
    // successful open and a complete write. When an earlier step fails, QSaveFile drops its
    // temporary file and an existing FileName keeps its old content.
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
    // The document type is fixed at 3 here, while the registration report takes it from its
    // record. The FFD goes out as its bare code, so 4 is written as "4" and not as the text
    // FFDToStr gives.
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

// Trimmed, like the e-mail below, so that blanks around the configured value do not reach the
// report line.
QString N7TaxOfficeSite()
{
    return QString::fromStdString(rtl::ConfigValueDef("N7TaxOfficeSite", "www.nalog.gov.ru")).trimmed();
}

QString N7SenderEmail()
{
    return QString::fromStdString(rtl::ConfigValueDef("N7SenderEmail", "")).trimmed();
}

void WriteN7Registration(const TRegParams& R, const QString& FileName)
{
    // The keys passed here carry their own ": ", unlike the bare keys the reader uses, because
    // this lambda only joins key and value.
    const auto flag = [](const char* Key, bool Value) { return QString::fromUtf8(Key) + N7BoolToStr(Value); };
    // Lottery, gambling and excise come from their own fields, not from R.WorkModeEx; agents and
    // work modes are taken bit by bit. No line is made for the OFD server or port, which
    // ReadN7RegParams requires, so this report alone cannot serve as its input.
    QStringList lines {QStringLiteral("Отчёт о регистрации"), QString(36, u'='),
                       QStringLiteral("наименование пользователя: ") + R.User, QStringLiteral("адрес: ") + R.Address,
                       QStringLiteral("ИНН пользователя: ") + R.INN, QStringLiteral("рег. номер ККТ: ") + R.RNM,
                       QStringLiteral("зав. номер ККТ: ") + R.KKTSerial,
                       QStringLiteral("системы налогообложения: ") + TaxSystemToCode(R.TaxSystem),
                       flag("признак лотереи: ", R.LotterySign), flag("признак проведения игр: ", R.GameSign),
                       flag("признак банковского агента: ", TestBit(R.Agent, 0)),
                       flag("признак банковского субагента: ", TestBit(R.Agent, 1)),
                       flag("признак платежного агента: ", TestBit(R.Agent, 2)),
                       flag("признак платежного субагента: ", TestBit(R.Agent, 3)),
                       flag("признак развозной торговли: ", R.DeliveryTradeSign),
                       flag("признак платежный терминал: ", R.PayTerminalSign),
                       flag("признак продажи подакцизных товаров: ", R.ExciseSign),
                       QStringLiteral("Тип документа: ") + QString::number(R.DocType),
                       flag("автономный режим: ", TestBit(R.WorkMode, 1)), flag("признак услуги: ", TestBit(R.WorkMode, 3)),
                       flag("признак шифрования: ", TestBit(R.WorkMode, 0)),
                       flag("признак расчетов в интернете: ", TestBit(R.WorkMode, 5)),
                       flag("автоматический режим: ", TestBit(R.WorkMode, 2)),
                       QStringLiteral("номер автомата: ") + R.AutomatNumber, QStringLiteral("ИНН ОФД: ") + R.OFDINN};
    // The reason line is left out only for a first registration without a new FN. FirstTime
    // together with NewFN still writes it, and so does every case where FirstTime is false.
    if (R.NewFN || !R.FirstTime)
        lines << QStringLiteral("Код причины перерегистрации: ") + QString::number(R.ReasonCode);
    lines << flag("признак установки принтера в автомате: ", R.PrinterInAutomat)
          << flag("признак АС БСО: ", TestBit(R.WorkMode, 4)) << QStringLiteral("место расчетов: ") + R.PayPlace
          << QStringLiteral("адрес сайта ФНС: ") + N7TaxOfficeSite()
          << QStringLiteral("адрес электронной почты отправителя чека: ") + N7SenderEmail()
          << QStringLiteral("наименование ОФД: ") + R.OFDName << QStringLiteral("версия ККТ: ") + R.VersionKKT
          << QStringLiteral("версия ФФД ККТ: ") + QString::number(R.FFD)
          << QStringLiteral("версия ФФД: ") + QString::number(R.FFD) << QStringLiteral("зав. номер ФН: ") + R.FNSerial
          << QStringLiteral("дата, время: ") + DateTimeText(R.DateTime)
          << QStringLiteral("порядковый номер ФД: ") + QString::number(R.DocNumber)
          << QStringLiteral("ФП документа: ") + R.FiscalSign << QStringLiteral("кассир: ") + R.Cashier;
    WriteN7Lines(lines, FileName);
}

QStringList ReadN7Lines(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception((QStringLiteral("Не удалось открыть файл ") + FileName + QStringLiteral(": ") +
                         file.errorString())
                            .toStdString());
    if (file.size() > MaxN7FileSize)
        throw Exception((QStringLiteral("Файл слишком большой (более 1 МБ): ") + FileName).toStdString());
    // Read bounded: the size may change after the check.
    const QByteArray bytes = file.read(MaxN7FileSize + 1);
    // One byte more than the limit was requested, so an oversized file shows here: 1048576 bytes
    // pass, 1048577 raise.
    if (bytes.size() > MaxN7FileSize)
        throw Exception((QStringLiteral("Файл слишком большой (более 1 МБ): ") + FileName).toStdString());
    // Splitting at LF and then dropping a trailing CR handles both line ends. Text that ends with
    // a line break yields one empty last line, which no key can match.
    QStringList lines = rtl::AnsiToQString(bytes).split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

void ReadN7RegParams(TRegParams& R, const QString& FileName)
{
    // The lines are read before the other overload starts, so a file that cannot be opened or is
    // too large leaves R untouched.
    ReadN7RegParams(R, ReadN7Lines(FileName));
}

// Fields the file does not supply, such as R.KKTSerial and R.Cashier, keep their former values.
// The checks come after all assignments, so when one of them raises, R already holds everything
// from the file.
void ReadN7RegParams(TRegParams& R, const QStringList& Lines)
{
    const auto text = [&](const char* Key) { return GetN7Attr(Lines, QString::fromUtf8(Key)); };
    const auto flag = [&](const char* Key) { return GetN7AttrBool(Lines, QString::fromUtf8(Key)); };
    R.User = text("наименование пользователя");
    R.Address = text("Адрес");
    R.INN = text("ИНН пользователя");
    R.RNM = text("рег. номер ККТ");
    // The file names a single system by code, so exactly one bit ends up set: code 3 gives 8.
    R.TaxSystem = TaxSystemFromCode(GetN7AttrInt(Lines, QStringLiteral("системы налогообложения")));
    // Cleared first because the loop below only adds bits; those of an earlier load would
    // otherwise remain. R.WorkMode is treated the same way.
    R.Agent = 0;
    const struct {
        const char* Key;
        int Bit;
    } agents[] = {{"Признак банковского агента", 0},
                  {"Признак банковского субагента", 1},
                  {"признак платежного агента", 2},
                  {"Признак платежного субагента", 3}},
      modes[] = {{"автономный режим", 1}, {"признак АС БСО", 4},     {"признак шифрования", 0},
                 {"автоматический режим", 2}, {"признак услуги", 3}, {"признак расчетов в интернете", 5}};
    // Every sign is looked up, so each key must be present even when its value is "0"; a missing
    // one raises from GetN7Attr.
    for (const auto& a : agents)
        if (flag(a.Key))
            R.Agent |= static_cast<uint8_t>(1u << a.Bit);
    R.WorkMode = 0;
    for (const auto& m : modes)
        if (flag(m.Key))
            R.WorkMode |= static_cast<uint8_t>(1u << m.Bit);
    // The excise, gambling, lottery and printer signs must be read before R.WorkModeEx is put
    // together from them below: excise and lottery alone give 1 + 4 = 5. The delivery-trade and
    // payment-terminal signs stay in their fields only.
    R.LotterySign = flag("признак лотереи");
    R.DeliveryTradeSign = flag("признак развозной торговли");
    R.ExciseSign = flag("признак продажи подакцизных товаров");
    R.GameSign = flag("признак проведения игр");
    R.PayTerminalSign = flag("признак платежный терминал");
    R.PrinterInAutomat = flag("признак установки принтера в автомате");
    R.PayPlace = text("место расчетов");
    R.OFDName = text("наименование ОФД");
    R.OFDINN = text("ИНН ОФД");
    R.OFDServer = text("Сервер ОФД");
    // Only the number format is checked here; 70000 is accepted at this point and refused by the
    // range check at the end.
    R.OFDPort = GetN7AttrInt(Lines, QStringLiteral("Порт"));
    // Only the file's own signs: bits 4 to 7 stay clear.
    R.WorkModeEx = static_cast<uint8_t>((R.ExciseSign ? 1 : 0) | (R.GameSign ? 2 : 0) | (R.LotterySign ? 4 : 0) |
                                        (R.PrinterInAutomat ? 8 : 0));
    R.ReasonCodesEx = 0;

    // Pointers into R let one loop test the values just stored. Trimming applies to the test
    // alone, so a value of blanks counts as missing, and the first such field in table order is
    // the one reported.
    const struct {
        const QString* Value;
        const char* Key;
    } required[] = {{&R.User, "наименование пользователя"}, {&R.Address, "Адрес"},
                    {&R.INN, "ИНН пользователя"},         {&R.RNM, "рег. номер ККТ"},
                    {&R.PayPlace, "место расчетов"},      {&R.OFDINN, "ИНН ОФД"},
                    {&R.OFDServer, "Сервер ОФД"}};
    for (const auto& r : required)
        if (r.Value->trimmed().isEmpty())
            throw Exception(std::string("Не заполнен атрибут файла: ") + r.Key);
    // Blanks are trimmed for the check because CheckINN accepts digits only. Empty values were
    // caught above, so they get the "not filled" message instead of this one.
    if (!CheckINN(R.INN.trimmed()))
        throw Exception((QStringLiteral("Некорректный ИНН пользователя в файле: ") + R.INN).toStdString());
    if (!CheckINN(R.OFDINN.trimmed()))
        throw Exception((QStringLiteral("Некорректный ИНН ОФД в файле: ") + R.OFDINN).toStdString());
    if (R.OFDPort < 1 || R.OFDPort > 65535)
        throw Exception("Некорректный порт ОФД в файле: " + std::to_string(R.OFDPort));
}

