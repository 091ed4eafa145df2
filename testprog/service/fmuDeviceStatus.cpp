#include "testprog/service/fmuDeviceStatus.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Guard.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PrinterTypes.h"
#include "testprog/frame/untReport.h"
#include "testprog/frame/untUtil.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>

namespace {

constexpr int ValueWidth = 26;
constexpr int YesNoWidth = 33;
constexpr int ModelParamWidth = 44;
constexpr int VersionWidth = 14;
constexpr int ModelWithKeyUpdate = 254;

QString Num(int Value)
{
    return QString::number(Value);
}

// Upper-case hex digits, at least Digits of them; a negative value as its
// 32-bit pattern.
QString Hex(int Value, int Digits)
{
    return QString::fromStdString(IntToHex(static_cast<uint32_t>(Value), Digits));
}

// "%.4xh, %d"
QString HexAndDec(int Value, int Digits)
{
    return Hex(Value, Digits) + QStringLiteral("h, ") + Num(Value);
}

QString NumAndText(int Value, const QString& Text)
{
    return Num(Value) + QStringLiteral(", ") + Text;
}

void AddValue(TReportWriter& Report, const QString& Label, const QString& Value)
{
    Report.AddNamed(ValueWidth, Label, Value);
}

void AddYesNo(TReportWriter& Report, const QString& Label, bool Value)
{
    Report.AddNamed(YesNoWidth, Label, BoolToYesNo(Value));
}

// A model parameter's value as the report shows it.
QString ParamValueToStr(const com::OleVariant& Value)
{
    switch (Value.Type()) {
    case com::VarType::Empty: return QString();
    case com::VarType::Bool: return BoolToYesNo(Value.AsBool());
    case com::VarType::Int: return Num(Value.AsInt());
    case com::VarType::Int64: return QString::number(Value.AsInt64());
    case com::VarType::Double: return QLocale().toString(Value.AsDouble());
    case com::VarType::Currency: return rtl::FormatFixed(Value.AsCurrency().ToDouble(), 2);
    case com::VarType::Date: return rtl::DateTimeToStr(Value.AsDate());
    case com::VarType::String: return QString::fromStdString(Value.AsString());
    }
    return QString();
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    return button;
}

} // namespace

QString PortNumberToStr(int PortNumber)
{
    switch (PortNumber) {
    case 0: return GetRes("RS-232");
    case 1: return GetRes("USB vCOM");
    case 2: return GetRes("TCP сокет (RNDIS, Ethernet, WI-FI, ppp)");
    case 3: return GetRes("I2C (Основная плата)");
    default: return GetRes("неизвестный тип");
    }
}

QString UpdateKeysResultToStr(int ResultCode, int Status)
{
    switch (ResultCode) {
    case 0:
        return GetRes("ОБНОВЛЕНО КЛЮЧЕЙ: %1, ОШИБОК НЕТ").arg(static_cast<uint32_t>(Status) >> 2);
    case 254: return GetRes("Обновление не производилось, потому что не требуется");
    case 255: return GetRes("Нет связи с сервером АС ОКП");
    default: return GetFNErrorDescription(ResultCode);
    }
}

QString UpdateKeysStatusToStr(int Status)
{
    if (untTypes::TestBit(Status, 1))
        return GetRes("Требуется срочное обновление");
    if (untTypes::TestBit(Status, 0))
        return GetRes("Требуется обновление");
    return QString();
}

TfmDeviceStatus::TfmDeviceStatus(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Запросы"));

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The reports line up by characters.
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    btnEcrStatus = NewButton(this, "btnEcrStatus", N_("Длинный запрос"));
    btnShortEcrStatus = NewButton(this, "btnShortEcrStatus", N_("Краткий запрос"));
    btnDeviceMetrics = NewButton(this, "btnDeviceMetrics", N_("Параметры устройства"));
    btnResetPrinter = NewButton(this, "btnResetPrinter", N_("Сбросить состояние"));
    btnGetModelParams = NewButton(this, "btnGetModelParams", N_("Параметры модели"));
    btnDriverVersion = NewButton(this, "btnDriverVersion", N_("Версия драйвера"));
    btnTables = NewButton(this, "btnTables", N_("Таблицы..."));
    btnErrorList = NewButton(this, "btnErrorList", N_("Описания ошибок"));
    btnSerial = NewButton(this, "btnSerial", N_("Заводской номер"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnEcrStatus, btnShortEcrStatus, btnDeviceMetrics, btnResetPrinter, btnGetModelParams,
                           btnDriverVersion, btnTables, btnErrorList, btnSerial})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons);

    vcl::Connect(btnEcrStatus, &QPushButton::clicked, this, &TfmDeviceStatus::btnEcrStatusClick);
    vcl::Connect(btnShortEcrStatus, &QPushButton::clicked, this, &TfmDeviceStatus::btnShortEcrStatusClick);
    vcl::Connect(btnDeviceMetrics, &QPushButton::clicked, this, &TfmDeviceStatus::btnDeviceMetricsClick);
    vcl::Connect(btnResetPrinter, &QPushButton::clicked, this, &TfmDeviceStatus::btnResetPrinterClick);
    vcl::Connect(btnGetModelParams, &QPushButton::clicked, this, &TfmDeviceStatus::btnGetModelParamsClick);
    vcl::Connect(btnDriverVersion, &QPushButton::clicked, this, &TfmDeviceStatus::btnDriverVersionClick);
    vcl::Connect(btnTables, &QPushButton::clicked, this, &TfmDeviceStatus::btnTablesClick);
    vcl::Connect(btnErrorList, &QPushButton::clicked, this, &TfmDeviceStatus::btnErrorListClick);
    vcl::Connect(btnSerial, &QPushButton::clicked, this, &TfmDeviceStatus::btnSerialClick);
}

void TfmDeviceStatus::btnEcrStatusClick()
{
    TPageAction action(this);
    TReportWriter report(Memo);
    TDriver& d = Driver();
    if (d.GetECRStatus() != 0)
        return;

    report.AddTitle(GetRes(" Запрос состояния:"));
    report.Add(GetRes(" Режим: "));
    report.Add(QStringLiteral("  ") + NumAndText(d.ECRMode(), d.ECRModeDescription()));
    report.AddSeparator();
    AddValue(report, GetRes("Версия ПО"), d.ECRSoftVersion());
    AddValue(report, GetRes("Сборка ПО"), Num(d.ECRBuild()));
    AddValue(report, GetRes("Дата ПО"), rtl::DateToStr(d.ECRSoftDate()));

    const bool hasFN = d.CapFN();
    if (!hasFN) {
        report.AddSeparator();
        AddValue(report, GetRes("Версия ПО ФП"), d.FMSoftVersion());
        AddValue(report, GetRes("Сборка ПО ФП"), Num(d.FMBuild()));
        AddValue(report, GetRes("Дата ПО ФП"), rtl::DateToStr(d.FMSoftDate()));
    }
    report.AddSeparator();
    AddValue(report, GetRes("Подрежим"), NumAndText(d.ECRAdvancedMode(), d.ECRAdvancedModeDescription()));
    AddValue(report, GetRes("Статус режима"), Num(d.ECRModeStatus()));
    AddValue(report, GetRes("Номер ККМ в зале"), Num(d.LogicalNumber()));
    AddValue(report, GetRes("Номер документа"), Num(d.OpenDocumentNumber()));
    const int port = d.PortNumber();
    AddValue(report, GetRes("Интерфейс подключения"), NumAndText(port, PortNumberToStr(port)));
    if (!hasFN) {
        AddValue(report, GetRes("Количество фискализаций"), Num(d.RegistrationNumber()));
        AddValue(report, GetRes("Осталось фискализаций"), Num(d.FreeRegistration()));
    }
    AddValue(report, GetRes("Последняя закрытая смена"), Num(d.SessionNumber()));
    if (!hasFN)
        AddValue(report, GetRes("Свободных записей в ФП"), Num(d.FreeRecordInFM()));
    AddValue(report, GetRes("Дата"), rtl::DateToStr(d.Date()));
    AddValue(report, GetRes("Время"), rtl::TimeToStr(d.Time()));
    AddValue(report, GetRes("Заводской номер"), GetSerialNumber(d.SerialNumber()));
    AddValue(report, GetRes("ИНН"), GetINN(d.INN()));

    AddDeviceFlags(report, hasFN);

    if (!hasFN) {
        report.AddSeparator();
        const int fmFlags = d.FMFlags();
        AddValue(report, GetRes("Флаги ФП"), HexAndDec(fmFlags, 2));
        report.AddSeparator();
        AddYesNo(report, GetRes("24 часа в ФП кончились"), d.IsFM24HoursOver());
        AddYesNo(report, GetRes("Смена в ФП открыта"), d.IsFMSessionOpen());
        AddYesNo(report, GetRes("Последняя запись в ФП повреждена"), d.IsLastFMRecordCorrupted());
        AddYesNo(report, GetRes("Батарея ФП заряжена более 80 %"), !d.IsBatteryLow());
        AddYesNo(report, GetRes("Переполнение ФП"), d.FMOverflow());
        AddYesNo(report, GetRes("ФП2 есть"), d.FM2IsPresent());
        AddYesNo(report, GetRes("ФП1 есть"), d.FM1IsPresent());
    }
    if (d.CapCashCore()) {
        report.AddSeparator();
        AddYesNo(report, GetRes("Режим АСПД"), d.IsASPDMode());
        AddYesNo(report, GetRes("Блокировка ККТ по неверному паролю НИ"), d.IsBlockedByWrongTaxPassword());
        if (!hasFN) {
            AddYesNo(report, GetRes("Повреждены 3 или более записей"), d.IsCorruptedFMRecords());
            AddYesNo(report, GetRes("Повреждена запись фискализации"), d.IsCorruptedFiscalizationInfo());
            AddValue(report, GetRes("Тип последней записи ФП"),
                     d.LastFMRecordType() == 0 ? GetRes("Фиск./активиз. ЭКЛЗ") : GetRes("Сменный итог"));
        }
    }
    report.AddSeparator();
    if (d.CapSKNO())
        AddSKNOStatus(report, d.SKNOStatus());
}

void TfmDeviceStatus::btnShortEcrStatusClick()
{
    TPageAction action(this);
    TReportWriter report(Memo);
    TDriver& d = Driver();
    if (d.GetShortECRStatus() != 0)
        return;

    report.AddTitle(GetRes(" Краткий запрос состояния:"));
    report.Add(GetRes(" Режим: "));
    report.Add(QStringLiteral(" ") + NumAndText(d.ECRMode(), d.ECRModeDescription()));
    report.AddSeparator();
    AddValue(report, GetRes("Подрежим"), NumAndText(d.ECRAdvancedMode(), d.ECRAdvancedModeDescription()));
    AddValue(report, GetRes("Статус режима"), Num(d.ECRModeStatus()));
    AddValue(report, GetRes("Количество операций в чеке"), Num(d.QuantityOfOperations()));
    AddValue(report, GetRes("Напряжение батареи, В"), rtl::FormatFixed(d.BatteryVoltage(), 2));
    AddValue(report, GetRes("Напряжение источника, В"), rtl::FormatFixed(d.PowerSourceVoltage(), 2));
    AddValue(report, GetRes("Предыдущий режим ККТ"), Num(d.PreviousECRMode()));
    AddValue(report, GetRes("Температура ТПГ"), Num(d.PrinterHeadTemperature()));
    if (d.GetModelID() == ModelWithKeyUpdate) {
        const int result = d.UpdateKeysResultCode();
        const int status = d.UpdateKeysStatus();
        AddValue(report, GetRes("Код ошибки при обновлении ключей"),
                 NumAndText(result, UpdateKeysResultToStr(result, status)));
        AddValue(report, GetRes("Статус обновления ключей"), NumAndText(status, UpdateKeysStatusToStr(status)));
        AddValue(report, GetRes("Кол-во обновленных ключей"), QString::number(static_cast<uint32_t>(status) >> 2));
    }
    if (d.CapLastPrintResult())
        AddValue(report, GetRes("Результат последней печати"), Num(d.LastPrintResult()));
    AddDeviceFlags(report, d.CapFN());
    report.AddSeparator();
}

void TfmDeviceStatus::AddDeviceFlags(TReportWriter& Report, bool HasFN)
{
    TDriver& d = Driver();
    Report.AddSeparator();
    AddValue(Report, GetRes("Флаги") + QLatin1Char(' ') + GetRes("кассовой техники"), HexAndDec(d.ECRFlags(), 4));
    Report.AddSeparator();
    AddYesNo(Report, GetRes("Увеличенная точность количества"), d.QuantityPointPosition());
    AddYesNo(Report, GetRes("Бумага на выходе из накопителя"), d.PresenterOut());
    AddYesNo(Report, GetRes("Бумага на входе в накопитель"), d.PresenterIn());
    if (!HasFN)
        AddYesNo(Report, GetRes("ЭКЛЗ почти заполнена"), d.IsEKLZOverflow());
    AddYesNo(Report, GetRes("Денежный ящик открыт"), d.IsDrawerOpen());
    AddYesNo(Report, GetRes("Крышка корпуса поднята"), d.LidPositionSensor());
    AddYesNo(Report, GetRes("Рычаг термоголовки чека опущен"), d.ReceiptRibbonLever());
    AddYesNo(Report, GetRes("Рычаг термоголовки журнала опущен"), d.JournalRibbonLever());
    AddYesNo(Report, GetRes("Оптический датчик чека"), d.ReceiptRibbonOpticalSensor());
    AddYesNo(Report, GetRes("Оптический датчик журнала"), d.JournalRibbonOpticalSensor());
    if (!HasFN)
        AddYesNo(Report, GetRes("ЭКЛЗ есть"), d.EKLZIsPresent());
    AddYesNo(Report, GetRes("2 знака после запятой в цене"), d.PointPosition());
    AddYesNo(Report, GetRes("Нижний датчик ПД"), d.SlipDocumentIsPresent());
    AddYesNo(Report, GetRes("Верхний датчик ПД"), d.SlipDocumentIsMoving());
    AddYesNo(Report, GetRes("Рулон чековой ленты"), d.ReceiptRibbonIsPresent());
    AddYesNo(Report, GetRes("Рулон контрольной ленты"), d.JournalRibbonIsPresent());
}

void TfmDeviceStatus::AddSKNOStatus(TReportWriter& Report, int Status)
{
    Report.Add(GetRes("Статус СКНО:") + QStringLiteral(" ") + Hex(Status, 4) + QLatin1Char('h'));
    const QString labels[] = {
        GetRes("Занят"),
        GetRes("СКЗИ"),
        GetRes("Соединение с сервером"),
        GetRes("Запрет обслуживания по окончанию сертификата СКЗИ"),
        GetRes("Запрет обслуживания по не переданным суточным (сменным) отчетам (Z-отчетам)"),
        GetRes("Запрет обслуживания по переполнению памяти СКНО"),
        GetRes("Идентификация прошла успешно"),
        GetRes("Смена открыта"),
        GetRes("Не завершена процедура по переданному документу"),
        GetRes("Наличие в памяти СКНО не переданных документов"),
        GetRes("Превышен максимальный размер электронного кассового документа"),
        GetRes("СКНО исправно"),
    };
    int bit = 0;
    for (const QString& label : labels)
        Report.Add(label + QStringLiteral(": ") + GetBitStr(Status, bit++));
}

void TfmDeviceStatus::btnDeviceMetricsClick()
{
    TPageAction action(this);
    TReportWriter report(Memo);
    TDriver& d = Driver();
    if (d.GetDeviceMetrics() != 0)
        return;
    report.AddTitle(GetRes(" Параметры принтера:"));
    report.Add(GetRes(" Кодовая страница    : ") + NumAndText(d.UCodePage(), d.UCodePageText()));
    report.Add(GetRes(" Описание устройства : ") + d.UDescription());
    report.Add(GetRes(" Версия протокола    : ") + Num(d.UMajorProtocolVersion()));
    report.Add(GetRes(" Подверсия протокола : ") + Num(d.UMinorProtocolVersion()));
    report.Add(GetRes(" Тип устройства      : ") + Num(d.UMajorType()));
    report.Add(GetRes(" Подтип устройства   : ") + Num(d.UMinorType()));
    report.Add(GetRes(" Модель устройства   : ") + Num(d.UModel()));
}

void TfmDeviceStatus::btnResetPrinterClick()
{
    TPageAction action(this);
    Driver().ResetECR();
}

void TfmDeviceStatus::btnGetModelParamsClick()
{
    TPageAction action(this);
    TReportWriter report(Memo);
    TDriver& d = Driver();
    if (d.GetDeviceMetrics() != 0)
        return;
    report.AddTitle(GetRes(" Параметры Модели:"));
    const int count = d.ModelParamCount();
    for (int index = 0; index < count; ++index) {
        d.setModelParamIndex(index);
        if (d.ReadModelParam() != 0)
            break;
        const QString label = QStringLiteral("%1. %2")
                                  .arg(d.ModelParamNumber(), 4)
                                  .arg(d.ModelParamDescription());
        report.AddNamed(ModelParamWidth, label, ParamValueToStr(d.ModelParamValue()));
    }
}

void TfmDeviceStatus::btnDriverVersionClick()
{
    TPageAction action(this);
    TReportWriter report(Memo);
    TDriver& d = Driver();
    report.AddTitle(GetRes(" Версия драйвера:"));
    report.AddNamed(VersionWidth, GetRes("Версия"), Num(d.DriverMajorVersion()));
    report.AddNamed(VersionWidth, GetRes("Подверсия"), Num(d.DriverMinorVersion()));
    report.AddNamed(VersionWidth, GetRes("Релиз"), Num(d.DriverRelease()));
    report.AddNamed(VersionWidth, GetRes("Сборка"), Num(d.DriverBuild()));
    report.AddNamed(VersionWidth, GetRes("Полная версия"), d.DriverVersion());
}

void TfmDeviceStatus::btnTablesClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    d.setParentWnd(static_cast<int>(window()->winId()));
    d.ShowTablesDlg();
}

void TfmDeviceStatus::btnErrorListClick()
{
    TPageAction action(this);
    TReportWriter report(Memo);
    TDriver& d = Driver();
    if (d.GetDeviceMetrics() != 0)
        return;
    report.AddTitle(QLatin1Char(' ') + GetRes("Описания ошибок"));
    for (int code = 0; code <= 255; ++code) {
        d.setErrorCode(code);
        if (d.ReadErrorDescription() != 0)
            break;
        report.Add(QStringLiteral(" %1: %2").arg(Hex(code, 2), d.ErrorDescription()));
    }
}

void TfmDeviceStatus::btnSerialClick()
{
    TPageAction action(this);
    TReportWriter report(Memo);
    TDriver& d = Driver();
    // A failed read delivers no number: the report would show the one the
    // driver held from before, perhaps another register's.
    if (d.ReadSerialNumber() != 0)
        return;
    AddValue(report, GetRes("Заводской номер"), GetSerialNumber(d.SerialNumber()));
}
