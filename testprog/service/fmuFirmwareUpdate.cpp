/*
 * Starts a firmware update in the driver and follows it with a timer. The start button runs a
 * chain of checks (connection, FN version, shift), and each can raise a question whose refusal
 * ends the click before anything is sent. Once the driver has been given the method and the file,
 * the timer polls the status into a read-only field and stops itself when the update is no longer
 * running. Throughout, negative driver codes go to Check, while positive ones only steer the
 * questions.
 */
#include "testprog/service/fmuFirmwareUpdate.h"

#include "foundation/untDriver.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/frame/LangUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Milliseconds between two status polls.
constexpr int PollInterval = 300;
// The one status that keeps the timer going; any other value ends the polling.
constexpr int UpdateRunning = 1;
constexpr int SessionClosed = 4;
// The register's interfaces that cannot take a DFU update.
constexpr int PortRS232 = 0;
// For this interface CheckConnection also reads a table field, to choose between two texts of
// advice.
constexpr int PortUpgradeModule = 3;

} // namespace

// Either spelling anywhere in the text is enough: "fn_v_1_2 x" passes, "FN 1.2" does not.
bool IsFNCompatibleToFFD12(const QString& Version)
{
    return Version.contains(QStringLiteral("fn 1.2")) || Version.contains(QStringLiteral("fn_v_1_2"));
}

TfmFirmwareUpdate::TfmFirmwareUpdate(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Прошивка"));

    auto* form = new QFormLayout;
    edtFileName = vcl::NewEdit(this, "edtFileName", {.MaxLength = 100});
    QPushButton* btnOpenFile = vcl::NewButton(this, "btnOpenFile", QStringLiteral("..."), this,
                                              &TfmFirmwareUpdate::btnOpenFileClick);
    vcl::AddRow(form, N_("Файл прошивки:"), {edtFileName, btnOpenFile}, "lblFileName");
    // The item's index is handed to the driver as the update method, 0 for DFU and 1 for XMODEM,
    // so the order of the items must not change.
    cbUpdateMethod = vcl::NewCombo(
        this, "cbUpdateMethod", {.Items = {N_("DFU (подключение по USB)"), N_("XMODEM (подключение по RS-232)")}});
    vcl::AddRow(form, N_("Метод обновления прошивки:"), cbUpdateMethod, "lblUpdateMethod");
    edtFWUpdateStatus = vcl::NewEdit(this, "edtFWUpdateStatus", {.ReadOnly = true});
    vcl::AddRow(form, N_("Состояние обновления:"), edtFWUpdateStatus, "lblFWUpdateStatus");

    vcl::TButtonColumn buttons(this);
    buttons.Add("btnUpdateFirmware", N_("Начать обновление прошивки"), &TfmFirmwareUpdate::btnUpdateFirmwareClick);
    buttons.Add("btnCancelFirmwareUpdate", N_("Прервать обновление прошивки"),
                &TfmFirmwareUpdate::btnCancelFirmwareUpdateClick);

    Timer = new QTimer(this);
    Timer->setInterval(PollInterval);
    // The page is both the timer's parent and the connection's context, so no poll can reach a
    // page that has been destroyed.
    connect(Timer, &QTimer::timeout, this, [this] { vcl::Guard([this] { TimerTimer(); }); });

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons.Layout());
}

void TfmFirmwareUpdate::btnOpenFileClick()
{
    vcl::FileDialogOptions options;
    options.DefaultExt = QStringLiteral("bin");
    options.FileName = edtFileName->text().isEmpty() ? QStringLiteral("upd_app.bin") : edtFileName->text();
    options.Filter = QStringLiteral("*.bin|*.bin|*.*|*.*");
    if (const std::optional<QString> file = vcl::Dialogs().OpenFile(options))
        edtFileName->setText(*file);
}

// Shows the lines as one question. Only Ok counts as consent; any other answer reads as a refusal.
bool TfmFirmwareUpdate::Confirm(const QStringList& Lines)
{
    return vcl::Dialogs().Question(vcl::QuestionKind::OkCancel, Lines.join(QStringLiteral("\r\n")),
                                   GetRes("Внимание!"), vcl::DialogButton::Cancel) == vcl::DialogButton::Ok;
}

// Asks for the status first and looks at the port only when that call returned 0. A positive code
// skips the port question and lets the update go on, so the later checks still get their say.
bool TfmFirmwareUpdate::CheckConnection()
{
    TDriver& d = Driver();
    const int status = d.GetECRStatus();
    if (status < 0)
        Check(status);
    if (status > 0)
        return true;
    switch (d.PortNumber()) {
    case PortRS232:
        return Confirm({GetRes("Данный тип подключения не поддерживает прошивку по dfu."),
                        GetRes("Выберите xmodem или подключите аппарат по USB."), GetRes("Все равно продолжить?")});
    case PortUpgradeModule: {
        // Table, row and field are inputs of ReadTable and must be set before it.
        d.setTableNumber(14);
        d.setRowNumber(1);
        d.setFieldNumber(1);
        const int read = d.ReadTable();
        if (read < 0)
            Check(read);
        // A failed read is treated like a nonzero value: with 2 or an error the text also suggests
        // inserting a memory card, with 0 it goes straight to the SD card menu.
        if (read > 0 || d.ValueOfFieldInteger() != 0)
            return Confirm({GetRes("Данный тип подключения не поддерживает прошивку по dfu."),
                            GetRes("Следует подключиться к УМ напрямую по MicroUSB"), GetRes("или установите карту памяти"),
                            GetRes("и прошейте через меню \"10. Сервис - SD-Карта\"."), GetRes("Все равно продолжить?")});
        return Confirm({GetRes("Данный тип подключения не поддерживает прошивку по dfu."),
                        GetRes("Прошейте через меню \"10. Сервис - SD-Карта"), GetRes("или подключите напрямую к УМ кабель MicroUSB"),
                        GetRes("Все равно продолжить?")});
    }
    default:
        return true;
    }
}

void TfmFirmwareUpdate::btnUpdateFirmwareClick()
{
    TPageAction action(this);
    if (!CheckConnection())
        return;
    TDriver& d = Driver();
    // A register that cannot tell its FN version or shift gets the warning
    // all the same: the user decides.
    const int fn = d.FNGetVersion();
    if (fn < 0)
        Check(fn);
    // FNSoftVersion is looked at only when FNGetVersion returned 0, so a text left from an earlier
    // call cannot suppress the warning.
    if ((fn > 0 || !IsFNCompatibleToFFD12(d.FNSoftVersion())) &&
        !Confirm({GetRes("Установленная в ККТ версия ФН скорее всего"), GetRes("несовместима c прошивкой для ФФД 1.2."),
                  GetRes("Если вы пытаетесь установить прошивку "), GetRes("для ФФД 1.2, то это может привести к "),
                  GetRes("блокировке ККТ."), GetRes("Вы уверены, что хотите продолжить?")}))
        return;
    // The status is read again because dialogs may have stood open since CheckConnection, and the
    // shift could have changed meanwhile.
    const int status = d.GetECRStatus();
    if (status < 0)
        Check(status);
    if ((status > 0 || d.ECRMode() != SessionClosed) && !Confirm({GetRes("Смена не закрыта. Продолжить?")}))
        return;
    d.setUpdateFirmwareMethod(cbUpdateMethod->currentIndex());
    d.setFileName(edtFileName->text());
    d.UpdateFirmware();
    // The first status appears one interval later, so the field keeps its former text until then.
    Timer->start();
}

void TfmFirmwareUpdate::btnCancelFirmwareUpdateClick()
{
    TPageAction action(this);
    // The timer is left running on purpose of the display: it shows the status that follows the
    // cancellation and stops at the first one that is not UpdateRunning.
    Driver().CancelFirmwareUpdate();
}

// The text is set before the timer stops, so the final status and its message stay on screen.
void TfmFirmwareUpdate::TimerTimer()
{
    TDriver& d = Driver();
    const int status = d.UpdateFirmwareStatus();
    edtFWUpdateStatus->setText(QString::number(status) + QStringLiteral(", ") + d.UpdateFirmwareStatusMessage());
    if (status != UpdateRunning)
        Timer->stop();
}
