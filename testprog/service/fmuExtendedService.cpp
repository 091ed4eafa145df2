/*
 * Sends service commands to the register and changes settings in its tables. A command is six
 * bytes: the prefix, a subcommand and four parameter bytes. Table writes take one of two paths:
 * the print form presets use the password the driver already has, while the service settings use
 * the configured service password for the write alone. Handlers open the page action, and the
 * table helpers beneath them rely on that.
 */
#include "testprog/service/fmuExtendedService.h"

#include "foundation/BinUtils.h"
#include "foundation/untDriver.h"
#include "platform/rtl/Config.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <string>

namespace {

constexpr uint8_t ServicePrefix = 0xFE;
constexpr int ServiceTable = 10;

// Names the setting but not its value. Being noreturn, it lets the callers carry on below as if
// the value had been proved valid.
[[noreturn]] void BadConfigValue(const char* Name)
{
    throw EConvertError(GetRes("Значение настройки \"%1\" не задано или задано неверно").arg(Name).toStdString());
}

// The register's service password: a whole number.
int ServicePassword()
{
    const auto value = rtl::ConfigValue("ServicePassword");
    bool ok = false;
    // A missing setting skips the conversion and leaves ok false, so it ends in the same error as
    // text that is no number.
    const int password = value ? QString::fromStdString(*value).toInt(&ok) : 0;
    if (!ok)
        BadConfigValue("ServicePassword");
    return password;
}

// The four access bytes of the last-document-date command: 8 hex digits.
TBytes LastFDDateAccessField()
{
    const auto value = rtl::ConfigValue("LastFDDateAccessField");
    const QString text = value ? QString::fromStdString(*value) : QString();
    // The conversion below does not check for errors, so the length and each character must be
    // proved here. A missing setting becomes an empty text and fails on its length.
    bool ok = text.size() == 8;
    for (const QChar c : text)
        ok = ok && QStringLiteral("0123456789abcdefABCDEF").contains(c);
    if (!ok)
        BadConfigValue("LastFDDateAccessField");
    TBytes bytes;
    // Two digits make one byte, in the order written: 0A1B2C3D gives 0A, 1B, 2C, 3D.
    for (int i = 0; i < 8; i += 2)
        bytes.push_back(static_cast<uint8_t>(text.mid(i, 2).toUInt(nullptr, 16)));
    return bytes;
}

// Blanks and control characters off both ends.
QString TrimControls(const QString& Text)
{
    // The bounds close in from both ends and stop when they meet, so a text of blanks alone gives
    // an empty string. The comparison with a space also catches zero characters.
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text[first].unicode() <= ' ')
        ++first;
    while (last > first && Text[last - 1].unicode() <= ' ')
        --last;
    return Text.mid(first, last - first);
}

// One table cell with its value for each print form. The row is not stored, because SetTableValue
// uses row 1.
struct TPresetCell {
    int Table;
    int Field;
    int Classic;
    int Compact;
};

// Lists 28 cells, 24 of them being fields 1 to 24 of table 8. The first entry, for example, puts 1
// into field 16 of table 1 for the classic form and 3 for the compact one.
std::vector<TPresetCell> PresetCells()
{
    std::vector<TPresetCell> cells = {{1, 16, 1, 3}, {1, 29, 4, 2}, {17, 18, 0, 6}, {17, 56, 0, 6}, {8, 1, 1, 1}};
    for (int field = 2; field <= 17; ++field)
        cells.push_back({8, field, 1, 5});
    cells.push_back({8, 18, 2, 4});
    for (int field = 19; field <= 24; ++field)
        cells.push_back({8, field, field == 24 ? 5 : 1, 5});
    return cells;
}

} // namespace

QString OsuSupportValueToString(int Value)
{
    switch (Value) {
    case 0:
        return GetRes("0x00, ФН поддерживает ОСУ, режим ОСУ не активен");
    case 1:
        return GetRes("0x01, ФН поддерживает ОСУ и ОСУ активна");
    case 255:
        return GetRes("0xFF, ФН не поддерживает ОСУ");
    default:
        return QString::number(Value) + GetRes(", Неизвестное значение");
    }
}

TfmExtendedService::TfmExtendedService(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Расширенное"));

    // Static, so the click lambdas can use these arrays without capturing them and long after the
    // constructor has returned.
    static constexpr uint8_t NoParams[4] = {0, 0, 0, 0};
    static constexpr uint8_t FastOn[4] = {1, 1, 0, 0};
    static constexpr uint8_t FastOff[4] = {1, 0, 0, 0};

    vcl::TButtonColumn commands(this);
    commands.Add("btnDFUMode", N_("Перейти в режим DFU"), [this] { SendService(0xED, NoParams); });
    commands.Add("btnFormatSD", N_("Отформатировать карту SD"), [this] { SendService(0x04, NoParams); });
    commands.Add("btnLastFDDate", N_("Установить дату последнего ФД"), &TfmExtendedService::btnLastFDDateClick)
        ->setToolTip(N_("Требуется прошивка 23.04.21 и новее"));
    commands.Add("btnFastEthernetOn", N_("Включить 100 Мбит"), [this] { SendService(0x0E, FastOn); })
        ->setToolTip(N_("Требуется прошивка 04.10.22 и новее"));
    commands.Add("btnFastEthernetOff", N_("Выключить 100 Мбит"), [this] { SendService(0x0E, FastOff); });
    commands.Add("btnFwVersion", N_("Запрос версии прошивки платы"), &TfmExtendedService::btnFwVersionClick)
        ->setToolTip(N_("Только для аппаратов с Устройством Модернизации"));
    edtFwVersion = vcl::NewEdit(this, "edtFwVersion", {.ReadOnly = true});
    commands.Add("btnOSUSupport", N_("Поддержка ФН-ом ОСУ:"), &TfmExtendedService::btnOSUSupportClick);
    edtOSUSupport = vcl::NewEdit(this, "edtOSUSupport", {.ReadOnly = true});
    commands.Add("btnClassicForm", N_("Включить классическую форму печати"), [this] { WritePreset(false); });
    commands.Add("btnCompactForm", N_("Включить компактную форму печати"), [this] { WritePreset(true); });

    struct TServiceCell {
        int Field;
        int Value;
    };
    vcl::TButtonColumn settings(this);
    // Each row holds a field and its value in the service table: the 30-second button writes 30
    // into field 10.
    settings.AddRows<TServiceCell>(
        {
            {"btnFNBugOn", N_("Включить обход бага ФН 996044050x"), {14, 1}},
            {"btnFNBugOff", N_("Выключить обход бага ФН"), {14, 0}},
            {"btnNarrowPaper", N_("Включить узкую ленту"), {7, 1}},
            {"btnWidePaper", N_("Включить широкую ленту"), {7, 0}},
            {"btnFNTimeout2", N_("Установить таймаут ФН 2 сек"), {10, 2}},
            {"btnFNTimeout30", N_("Установить таймаут ФН 30 сек"), {10, 30}},
            {"btnSensorLow", N_("Понизить чувств. датчика чековой ленты"), {11, 50}},
            {"btnSensorDefault", N_("Вернуть значение чувств. датчика чеков. ленты"), {11, 130}},
        },
        [this](TServiceCell cell) {
            // Opened here because SetServiceTableValue does not open an action itself.
            TPageAction action(this);
            SetServiceTableValue(ServiceTable, cell.Field, cell.Value);
        });
    // Finds the button by its object name, so this must follow AddRows and use the same name;
    // findChild returns null for an unknown one.
    findChild<QPushButton*>("btnFNTimeout2")->setToolTip(N_("Для быстрой работы аппарата без ФН"));
    // A plain drop-down: no typed text can select an entry that is not there.
    cbLogSettings = vcl::NewCombo(this, "cbLogSettings",
                                  {.Items = {N_("0 - Выключено "), N_("1 - COM порт "), N_("2 - По сети "), N_("3 - На SD")}});
    settings.Add("btnLogSettings", N_("Записать настроойку логирования"), &TfmExtendedService::btnLogSettingsClick);

    auto* fields = new QFormLayout;
    fields->addRow(N_("Версия прошивки платы:"), edtFwVersion);
    fields->addRow(N_("Поддержка ОСУ:"), edtOSUSupport);
    fields->addRow(N_("Логирование:"), cbLogSettings);
    auto* left = new QVBoxLayout;
    left->addLayout(commands.Layout());
    left->addLayout(fields);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(settings.Layout());
}

void TfmExtendedService::SetTableValue(int Table, int Field, int Value)
{
    TDriver& d = Driver();
    // The table, row and field must be set before GetFieldStruct, which reads the structure of the
    // selected field, and the write then goes to that same cell.
    d.setTableNumber(Table);
    d.setRowNumber(1);
    d.setFieldNumber(Field);
    d.setValueOfFieldInteger(Value);
    Check(d.GetFieldStruct());
    Check(d.WriteTable());
}

void TfmExtendedService::SetServiceTableValue(int Table, int Field, int Value)
{
    // Read before the driver is touched, so a bad setting raises its error with the driver's
    // password and cell selection unchanged.
    const int password = ServicePassword();
    TDriver& d = Driver();
    const int userPassword = d.Password();
    // The destructor puts the user's password back on every way out, exceptions included, so later
    // commands do not run under the service password.
    struct TRestore {
        TDriver& D;
        int Value;
        ~TRestore() { D.setPassword(Value); }
    } restore{d, userPassword};
    d.setTableNumber(Table);
    d.setRowNumber(1);
    d.setFieldNumber(Field);
    d.setValueOfFieldInteger(Value);
    Check(d.GetFieldStruct());
    // Switched only now, so the structure is still read with the user's password and just the
    // write uses the service one.
    d.setPassword(password);
    Check(d.WriteTable());
}

// The parameter type accepts an array of exactly four bytes, so a command of the wrong length does
// not compile.
void TfmExtendedService::SendService(uint8_t SubCommand, const uint8_t (&Params)[4])
{
    TPageAction action(this);
    Check(Driver().SendCommand({ServicePrefix, SubCommand, Params[0], Params[1], Params[2], Params[3]}));
}

void TfmExtendedService::btnLastFDDateClick()
{
    TPageAction action(this);
    // Read before anything is sent, so a missing or malformed setting stops the command from going
    // out.
    const TBytes a = LastFDDateAccessField();
    Check(Driver().SendCommand({ServicePrefix, 0xE2, a[0], a[1], a[2], a[3]}));
}

void TfmExtendedService::btnFwVersionClick()
{
    TPageAction action(this);
    // Cleared first, so that after a failed request the field does not go on showing an older
    // answer.
    edtFwVersion->clear();
    TDriver& d = Driver();
    Check(d.SendCommand({ServicePrefix, 0xEB, 0, 0, 0, 0}));
    const QByteArray answer = HexToStr(d.TransferBytes().toLatin1());
    // The first two bytes of the decoded answer are dropped and the rest is shown as text; a
    // shorter answer leaves the field empty.
    edtFwVersion->setText(TrimControls(rtl::AnsiToQString(answer.mid(2))));
}

void TfmExtendedService::btnOSUSupportClick()
{
    TPageAction action(this);
    edtOSUSupport->clear();
    TDriver& d = Driver();
    d.FNGetOSUSupportStatus();
    // The outcome is taken from ResultCode. On a failure the field stays empty, as cleared above.
    if (d.ResultCode() == 0)
        edtOSUSupport->setText(OsuSupportValueToString(d.FNOSUSupportStatus()));
}

void TfmExtendedService::btnLogSettingsClick()
{
    TPageAction action(this);
    // The list position itself is the value written to field 15, so the entries must stay in the
    // order 0 to 3.
    SetServiceTableValue(ServiceTable, 15, cbLogSettings->currentIndex());
}

void TfmExtendedService::WritePreset(bool Compact)
{
    TPageAction action(this);
    // Goes through SetTableValue, so the presets are written with the user's password, not the
    // service one.
    for (const TPresetCell& cell : PresetCells())
        SetTableValue(cell.Table, cell.Field, Compact ? cell.Compact : cell.Classic);
}
