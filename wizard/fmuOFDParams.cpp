/*
 * Keeps the page's edits as the working copy of the OFD settings: FormShow lists the template
 * files, fills the edits from the registration record or the register's tables, and takes a
 * snapshot of them in FDefRegParams. Choosing a template overwrites the edits, and choosing the
 * prompt entry brings the snapshot back. The record stays untouched until Next, which runs
 * CheckParams and CheckINNOFD first and SaveToKKT after them. FTemplateListAttached keeps the
 * list's own refilling from counting as a choice.
 */
#include "wizard/fmuOFDParams.h"

#include "platform/rtl/Config.h"
#include "platform/rtl/Convert.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/PageKit.h"
#include "wizard/Controller.h"
#include "wizard/DisconnectGuard.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"
#include "wizard/untUtils.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Item data of the prompt entry; the other entries carry their index in FFileList.
// cbTemplateChange recognises the prompt by its position 0, not by this tag.
constexpr int NoTemplateTag = 1000;
// A code compared with TRegParams::FFD, not a version number. It decides whether the KM server and
// port are enabled, read and required.
constexpr int FFD12 = 4;
const QString TemplateMasks = QStringLiteral("*.xml");

// The text as an integer, 0 when empty (the server's port too: a register
// without the OFD table leaves it empty); the platform's conversion error
// otherwise.
int PortOrZero(const QString& Text)
{
    return Text.isEmpty() ? 0 : StrToInt(Text.toStdString());
}

QString PortText(int Port)
{
    return QString::number(Port);
}

// What the edit showed for that port: an empty edit stays empty.
QString ShownPortText(int Port)
{
    return Port == 0 ? QString() : PortText(Port);
}

// What both dialogs share; each handler adds its own flag, FileMustExist or OverwritePrompt. The
// slash is appended because TemplatesFolder returns the path without one.
vcl::FileDialogOptions TemplateDialog()
{
    vcl::FileDialogOptions options;
    options.DefaultExt = QStringLiteral("xml");
    options.Filter = QStringLiteral("*.xml|*.xml|*.*|*.*");
    options.InitialDir = TfmOFDParams::TemplatesFolder() + QLatin1Char('/');
    return options;
}

} // namespace

QString TfmOFDParams::TemplatesFolder()
{
    return GetCommonDataFolder() + QStringLiteral("/Zorvane/Templates");
}

QString TfmOFDParams::DefaultTaxOfficeSite()
{
    return QStringLiteral("www.nalog.gov.ru");
}

QString TfmOFDParams::PreferredTemplateName()
{
    // Trimming turns a value of blanks into an empty one, which FormShow takes as "no preference".
    return QString::fromStdString(rtl::ConfigValueDef("PreferredTemplateName", "")).trimmed();
}

TfmOFDParams::TfmOFDParams()
{
    setWindowTitle(QStringLiteral("Настройки ОФД"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* form = new QFormLayout;
    const auto edit = [this](const char* name, const vcl::TEditOptions& options = {}) {
        QLineEdit* e = vcl::NewEdit(this, name, options);
        e->setMinimumWidth(320);
        return e;
    };
    edtOFDServer = edit("edtOFDServer");
    vcl::AddRow(form, QStringLiteral("Сервер ОФД (URL):"), edtOFDServer, "lblOFDServer");
    edtOFDPort = edit("edtOFDPort", {.Allowed = vcl::Digits});
    vcl::AddRow(form, QStringLiteral("Порт сервера ОФД:"), edtOFDPort, "lblOFDPort");
    edtOFDName = edit("edtOFDName");
    vcl::AddRow(form, QStringLiteral("Имя ОФД:"), edtOFDName, "lblOFDName");
    edtOFDUrl = edit("edtOFDUrl");
    vcl::AddRow(form, QStringLiteral("URL ОФД:"), edtOFDUrl, "lblOFDUrl");
    edtINNOFD = edit("edtINNOFD");
    vcl::AddRow(form, QStringLiteral("ИНН ОФД:"), edtINNOFD, "lblINNOFD");
    edtTaxOfficeURL = edit("edtTaxOfficeURL");
    vcl::AddRow(form, QStringLiteral("URL налог. органа:"), edtTaxOfficeURL, "lblTaxOfficeURL");
    edtServerKM = edit("edtServerKM", {.MaxLength = 64});
    // Only the two KM labels are kept as members, because FormShow enables and disables them
    // together with their edits.
    lblServerKM = vcl::AddRow(form, QStringLiteral("Сервер КМ:"), edtServerKM, "lblServerKM");
    edtPortKM = edit("edtPortKM", {.Allowed = vcl::Digits});
    lblPortKM = vcl::AddRow(form, QStringLiteral("Порт сервера КМ:"), edtPortKM, "lblPortKM");
    edtSenderEmail = edit("edtSenderEmail", {.MaxLength = 64});
    vcl::AddRow(form, QStringLiteral("E-mail отправителя:"), edtSenderEmail, "lblSenderEmail");

    cbTemplate = vcl::NewCombo(this, "cbTemplate");
    cbTemplate->setMinimumWidth(200);
    btnOpenFile = vcl::NewButton(this, "btnOpenFile", QStringLiteral("Открыть шаблон..."), this,
                                 &TfmOFDParams::btnOpenFileClick);
    btnSaveFile = vcl::NewButton(this, "btnSaveFile", QStringLiteral("Сохранить шаблон..."), this,
                                 &TfmOFDParams::btnSaveFileClick);
    vcl::AddRow(form, QStringLiteral("Шаблоны:"), {cbTemplate, btnOpenFile, btnSaveFile}, "lblTemplate");
    layout->addLayout(form);
    layout->addStretch(1);

    // The signal comes only when the index changes, so picking the entry that is already current
    // loads nothing again. The flag is tested at the time of the signal, which lets FormShow
    // switch the handler off without disconnecting it.
    connect(cbTemplate, &QComboBox::currentIndexChanged, this, [this] {
        if (FTemplateListAttached)
            vcl::Guard([this] { cbTemplateChange(); });
    });
}

void TfmOFDParams::FormShow()
{
    // Clearing and refilling the list moves its current index. The handler stays off until the
    // last line, so none of those moves can touch the edits while the snapshot still belongs to
    // the previous showing.
    FTemplateListAttached = false;
    cbTemplate->clear();
    FFileList.clear();
    cbTemplate->addItem(QStringLiteral("--Выбрать шаблон--"), NoTemplateTag);
    // The folder is shared by every run; a fresh installation has none yet.
    const QString folder = TemplatesFolder();
    QDir().mkpath(folder);
    FFileList = ListTemplateFiles(folder, TemplateMasks);
    const QString preferred = PreferredTemplateName();
    // The loop has no break, so the last match wins. With files A, B, C, D and matches at 1 and 3,
    // first ends as 3 and the list becomes D, A, B, C.
    qsizetype first = -1;
    // Every string contains the empty string, so without this test an unset preference would move
    // the last file to the front.
    if (!preferred.isEmpty())
        for (qsizetype i = 0; i < FFileList.size(); ++i)
            if (FFileList[i].contains(preferred))
                first = i;
    // -1 means no match and 0 means the file already leads; neither needs a move.
    if (first > 0)
        FFileList.move(first, 0);
    // The indexes are handed out after the move, so each entry's data fits the final order.
    // FFileList must not be reordered afterwards: file 0 stands at list position 1, behind the
    // prompt.
    for (qsizetype i = 0; i < FFileList.size(); ++i)
        cbTemplate->addItem(QFileInfo(FFileList[i]).completeBaseName(), static_cast<int>(i));
    cbTemplate->setCurrentIndex(0);

    const TRegParams& r = Controller()->RegParams;
    edtOFDServer->setEnabled(r.OFDEnabled);
    edtOFDPort->setEnabled(r.OFDEnabled);
    const bool km = r.FFD == FFD12;
    for (QWidget* w : {static_cast<QWidget*>(edtServerKM), static_cast<QWidget*>(edtPortKM),
                       static_cast<QWidget*>(lblServerKM), static_cast<QWidget*>(lblPortKM)})
        w->setEnabled(km);
    // The edits must be filled before SaveDefParams copies them, or the prompt entry would restore
    // stale values.
    ReadFromKKT();
    SaveDefParams();
    // Lets the drop-down show all its entries without scrolling.
    cbTemplate->setMaxVisibleItems(cbTemplate->count());
    FTemplateListAttached = true;
}

// A value in the record wins; the register is asked only for what the record lacks, an empty
// string or a port of 0. With the OFD disabled, the server and port edits are left as they are.
// The record itself is only read here.
void TfmOFDParams::ReadFromKKT()
{
    // Declared first so that it covers all the table reads below and ends with the method, also
    // when one of them throws.
    const TDisconnectGuard disconnect;
    const TRegParams& r = Controller()->RegParams;
    if (r.OFDEnabled) {
        edtOFDServer->setText(!r.OFDServer.isEmpty() ? r.OFDServer : ReadTableStr(19, 1, 1));
        edtOFDPort->setText(PortText(r.OFDPort != 0 ? r.OFDPort : ReadTableInt(19, 1, 2)));
    }
    edtOFDName->setText(!r.OFDName.isEmpty() ? r.OFDName : ReadTableStr(18, 1, 10));
    edtOFDUrl->setText(!r.OFDUrl.isEmpty() ? r.OFDUrl : ReadTableStr(18, 1, 11));
    edtINNOFD->setText(!r.OFDINN.isEmpty() ? r.OFDINN : ReadTableStr(18, 1, 12));
    // The fallback here is the fixed site, not a register table, so an untouched page passes the
    // comparison in CheckParams without a question.
    edtTaxOfficeURL->setText(!r.TaxOfficeURL.isEmpty() ? r.TaxOfficeURL : DefaultTaxOfficeSite());
    if (r.FFD == FFD12) {
        if (r.ServerKM.isEmpty())
            edtServerKM->setText(ReadTableStr(19, 1, 5));
        if (r.PortKM == 0)
            edtPortKM->setText(PortText(ReadTableInt(19, 1, 6)));
    }
    edtSenderEmail->setText(!r.SenderEmail.isEmpty() ? r.SenderEmail : ReadTableStrDef(18, 1, 15));
}

// Copies the edits, not the record, so that values just read from the register are part of the
// snapshot. A port edit that is not a number raises the conversion error.
void TfmOFDParams::SaveDefParams()
{
    TRegParams& d = FDefRegParams;
    d.OFDServer = edtOFDServer->text();
    d.OFDPort = PortOrZero(edtOFDPort->text());
    d.OFDName = edtOFDName->text();
    d.OFDUrl = edtOFDUrl->text();
    d.OFDINN = edtINNOFD->text();
    d.TaxOfficeURL = edtTaxOfficeURL->text();
    d.ServerKM = edtServerKM->text();
    d.PortKM = PortOrZero(edtPortKM->text());
    d.SenderEmail = edtSenderEmail->text();
}

void TfmOFDParams::RestoreDefParams()
{
    const TRegParams& d = FDefRegParams;
    edtOFDServer->setText(d.OFDServer);
    edtOFDPort->setText(ShownPortText(d.OFDPort));
    edtOFDName->setText(d.OFDName);
    edtOFDUrl->setText(d.OFDUrl);
    edtINNOFD->setText(d.OFDINN);
    edtTaxOfficeURL->setText(d.TaxOfficeURL);
    edtServerKM->setText(d.ServerKM);
    edtPortKM->setText(ShownPortText(d.PortKM));
    edtSenderEmail->setText(d.SenderEmail);
}

// The initialisers are positional and all of them strings: swapping two would still compile and
// would store values under the wrong names. Ports stay text here, so saving a template needs no
// conversion.
TOFDTemplate TfmOFDParams::Fields() const
{
    return {edtOFDServer->text(), edtOFDPort->text(),      edtOFDName->text(),
            edtOFDUrl->text(),    edtINNOFD->text(),       edtTaxOfficeURL->text(),
            edtServerKM->text(),  edtPortKM->text(),       edtSenderEmail->text()};
}

// Overwrites all the edits, the disabled ones too; an empty template value clears its edit. Ports
// are not checked until CheckParams and SaveToKKT run.
void TfmOFDParams::SetFields(const TOFDTemplate& T)
{
    edtOFDServer->setText(T.OFDServer);
    edtOFDPort->setText(T.OFDPort);
    edtOFDName->setText(T.OFDName);
    edtOFDUrl->setText(T.OFDUrl);
    edtINNOFD->setText(T.INNOFD);
    edtTaxOfficeURL->setText(T.TaxOfficeURL);
    edtServerKM->setText(T.ServerKM);
    edtPortKM->setText(T.PortKM);
    edtSenderEmail->setText(T.SenderEmail);
}

void TfmOFDParams::LoadTemplate(const QString& FileName)
{
    // Without a result the edits keep what they held.
    if (const std::optional<TOFDTemplate> t = LoadOFDTemplateFile(FileName))
        SetFields(*t);
}

void TfmOFDParams::SaveTemplate(const QString& FileName)
{
    SaveOFDTemplateFile(FileName, Fields());
}

void TfmOFDParams::cbTemplateChange()
{
    // Only the prompt is in the list, so there is no template to leave or to load.
    if (cbTemplate->count() == 1)
        return;
    const int index = cbTemplate->currentIndex();
    if (index == 0) {
        RestoreDefParams();
        return;
    }
    const int file = cbTemplate->itemData(index).toInt();
    // With no current entry the index is -1 and its missing data converts to 0, which would pass
    // for the first file; the test of index rules that out.
    if (index > 0 && file >= 0 && file < FFileList.size())
        LoadTemplate(FFileList[file]);
}

void TfmOFDParams::btnOpenFileClick()
{
    vcl::FileDialogOptions options = TemplateDialog();
    options.FileMustExist = true;
    if (const std::optional<QString> file = vcl::Dialogs().OpenFile(options))
        LoadTemplate(*file);
}

void TfmOFDParams::btnSaveFileClick()
{
    vcl::FileDialogOptions options = TemplateDialog();
    options.OverwritePrompt = true;
    if (const std::optional<QString> file = vcl::Dialogs().SaveFile(options))
        SaveTemplate(*file);
}

// Goes down the page and stops at the first failure by an exception, which keeps Next from
// reaching SaveToKKT. The server, port and KM values are required under the same conditions that
// enable their edits in FormShow, so the user is not asked for a value that cannot be typed.
void TfmOFDParams::CheckParams()
{
    const TRegParams& r = Controller()->RegParams;
    if (r.OFDEnabled) {
        RequireValue(edtOFDServer->text(), QStringLiteral("Сервер ОФД"));
        RequireValue(edtOFDPort->text(), QStringLiteral("Порт сервера ОФД"));
    }
    RequireValue(edtOFDName->text(), QStringLiteral("Имя ОФД"));
    RequireValue(edtOFDUrl->text(), QStringLiteral("URL ОФД"));
    RequireValue(edtINNOFD->text(), QStringLiteral("ИНН ОФД"));
    RequireValue(edtTaxOfficeURL->text(), QStringLiteral("URL налог. органа"));
    // The comparison is exact: even a trailing slash brings up the question. Cancel is the preset
    // button, and choosing it ends the check with an exception.
    if (edtTaxOfficeURL->text() != DefaultTaxOfficeSite()) {
        const QString text = QStringLiteral("URL налогового органа отличается от \r\n\"") + DefaultTaxOfficeSite()
                             + QStringLiteral("\"\r\nПродолжить?");
        if (!vcl::Dialogs().AskOkCancel(text, QStringLiteral("Внимание!"), vcl::DialogButton::Cancel))
            throw Exception("Исправьте URL налогового органа");
    }
    if (r.FFD == FFD12) {
        RequireValue(edtServerKM->text(), QStringLiteral("Сервер KM"));
        RequireValue(edtPortKM->text(), QStringLiteral("Порт сервера KM"));
    }
    RequireValue(edtSenderEmail->text(), QStringLiteral("E-mail отправителя"));
    if (!IsValidEmail(edtSenderEmail->text()))
        throw Exception("Введен некорректный E-mail отправителя");
}

void TfmOFDParams::CheckINNOFD()
{
    bool valid = false;
    // Text that cannot be converted raises EConvertError, replaced here by the page's own message;
    // a number that converts but fails the check gets the other message below.
    try {
        valid = CheckINNStrict(edtINNOFD->text().trimmed());
    } catch (const EConvertError&) {
        throw Exception("Ошибка в ИНН ОФД");
    }
    if (!valid)
        throw Exception("ИНН ОФД не валидный!");
}

// Writes to the registration record only; no register table is touched here.
void TfmOFDParams::SaveToKKT()
{
    TRegParams& r = Controller()->RegParams;
    // Both ports are converted before the first assignment, so a conversion error leaves the
    // record as it was instead of half updated.
    const int port = PortOrZero(edtOFDPort->text());
    const int portKM = PortOrZero(edtPortKM->text());
    r.OFDServer = edtOFDServer->text();
    r.OFDPort = port;
    r.OFDName = edtOFDName->text();
    r.OFDUrl = edtOFDUrl->text();
    r.OFDINN = edtINNOFD->text();
    r.TaxOfficeURL = edtTaxOfficeURL->text();
    r.ServerKM = edtServerKM->text();
    r.PortKM = portKM;
    r.SenderEmail = edtSenderEmail->text();
}

void TfmOFDParams::Next()
{
    CheckParams();
    CheckINNOFD();
    SaveToKKT();
    TController& c = *Controller();
    // On the ordinary road the record is enough and the user's parameters follow.
    if (!c.IsOFDSettingMode) {
        c.NextPageClass = PageClass::TfmUserParams;
        return;
    }
    // The OFD-link road has no registration to carry the server and port
    // to the register: they are written here.
    if (c.RegParams.OFDEnabled) {
        // The guard's scope is just the two writes. If one fails, NextPageClass is not set, though
        // the record already holds the new values.
        const TDisconnectGuard disconnect;
        WriteTableStr(19, 1, 1, c.RegParams.OFDServer);
        WriteTableInt(19, 1, 2, c.RegParams.OFDPort);
    }
    c.NextPageClass = PageClass::TfmSelectNetType;
}
