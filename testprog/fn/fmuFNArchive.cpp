/*
 * Two exports share one progress bar and one stop flag. The document export steps the driver
 * through a range of document numbers and then has the driver write the file. The notification
 * export collects items into an archive object, saves it, and confirms them to the FN after that,
 * so the save has to come before the confirmations. Each export builds a page lock and a GUI loop
 * on the stack, takes its driver from that loop, and polls it between driver calls. The stop
 * button just sets the flag, and the running loop finds it at its next poll.
 */
#include "testprog/fn/fmuFNArchive.h"

#include "foundation/VersionInfo.h"
#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/PageKit.h"
#include "testprog/fn/untFNNotificationArchive.h"
#include "testprog/frame/ExclusivePage.h"
#include "testprog/frame/GuiLoop.h"
#include "testprog/frame/LangUtils.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

constexpr int MarkingModel = 19;
constexpr int OldType2Model = 37;

// Indexed by the save dialog's filter number less one, so the order here must match the order of
// the filters offered.
const QString ArchiveExtensions[] = {QStringLiteral(".crpt"), QStringLiteral(".txt")};

// The user's stop while notifications are read or confirmed is shown.
[[noreturn]] void Interrupted()
{
    throw Exception(GetRes("Прервано пользователем").toStdString());
}

} // namespace

int GetFFDVersion(TDriver& Driver)
{
    const int model = Driver.GetModelID();
    // This test comes before the model type test, so model 19 reads field 4 whatever IsModelType2
    // would say of it.
    if (model == MarkingModel)
        return Driver.ReadTableInt(10, 1, 4);
    if (Driver.IsModelType2() && model != OldType2Model)
        return Driver.ReadTableInt(10, 1, 29);
    return Driver.ReadTableInt(17, 1, 17);
}

TfmFNArchive::TfmFNArchive(QWidget* AOwner) : TPage(AOwner)
{
    setWindowTitle(N_("Архив ФН"));

    QGroupBox* grpArchive = vcl::NewGroup(this, "grpArchive", N_("Выгрузка архива ФН (для ЦРПТ)"));
    auto* archiveFields = new QFormLayout;
    seFirstDocument = vcl::NewSpin(grpArchive, "seFirstDocument", {.Min = 1, .Max = INT_MAX, .Value = 1});
    vcl::AddRow(archiveFields, N_("Номер первого ФД:"), seFirstDocument);
    seLastDocument = vcl::NewSpin(grpArchive, "seLastDocument", {.Min = 1, .Max = INT_MAX, .Value = 1});
    vcl::AddRow(archiveFields, N_("Номер последнего ФД:"), seLastDocument);
    chbMarkingOnly = vcl::NewCheck(grpArchive, "chbMarkingOnly", N_("Включать только чеки с тегом 1162"));
    archiveFields->addRow(chbMarkingOnly);
    vcl::TButtonColumn archiveButtons(grpArchive);
    archiveButtons.Add("btnReadLastDocument", N_("Прочитать номер последнего ФД"),
                       [this] { btnReadLastDocumentClick(); });
    archiveButtons.Add("btnSaveArchive", N_("Прочитать и сохранить архив ФН в файл..."),
                       [this] { btnSaveArchiveClick(); });
    auto* archiveLayout = new QHBoxLayout(grpArchive);
    archiveLayout->addLayout(archiveFields, 1);
    archiveLayout->addLayout(archiveButtons.Layout());

    QGroupBox* grpNotifications =
        vcl::NewGroup(this, "grpNotifications", N_("Отчет о реализации маркированного товара (ФФД 1.2)"));
    auto* notificationFields = new QFormLayout;
    chbAllNotifications = vcl::NewCheck(grpNotifications, "chbAllNotifications", N_("Выгрузить все уведомления"),
                                        {.Checked = true});
    notificationFields->addRow(chbAllNotifications);
    // The two number fields hold plain text and are converted when the export starts, and then
    // only if the box for all notifications is unticked.
    edtFirstNotification =
        vcl::NewEdit(grpNotifications, "edtFirstNotification", {.Text = "1", .Allowed = vcl::Digits});
    vcl::AddRow(notificationFields, N_("Номер первого увед.:"), edtFirstNotification);
    edtNotificationCount =
        vcl::NewEdit(grpNotifications, "edtNotificationCount", {.Text = "1", .Allowed = vcl::Digits});
    vcl::AddRow(notificationFields, N_("Кол-во уведомлений:"), edtNotificationCount);
    vcl::TButtonColumn notificationButtons(grpNotifications);
    notificationButtons.Add("btnRequestNotificationCount", N_("Запросить кол-во уведомлений"),
                            [this] { btnRequestNotificationCountClick(); });
    notificationButtons.Add("btnSaveNotifications", N_("Выгрузить уведомления в файл..."),
                            [this] { btnSaveNotificationsClick(); });
    auto* notificationLayout = new QHBoxLayout(grpNotifications);
    notificationLayout->addLayout(notificationFields, 1);
    notificationLayout->addLayout(notificationButtons.Layout());
    // clicked is emitted for the user's clicks and not for setChecked, so the initial state is set
    // by the explicit call at the end of the constructor.
    vcl::Connect(chbAllNotifications, &QCheckBox::clicked, this, [this] { UpdateNotificationFields(); });

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    // A range of 0 to 0 would make Qt show a busy bar, so the idle bar gets a range of one step
    // and stands at its start.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    lblProgress = vcl::NewLabel(this, "lblProgress", QStringLiteral("0%"));
    // As wide as its widest text: the bar does not move while it counts.
    lblProgress->setMinimumWidth(lblProgress->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    lblProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnStop = vcl::NewButton(this, "btnStop", N_("Прервать"), this, &TfmFNArchive::btnStopClick);
    btnStop->setEnabled(false);
    auto* progress = new QHBoxLayout;
    progress->addWidget(ProgressBar, 1);
    progress->addWidget(lblProgress);
    progress->addWidget(btnStop);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpArchive);
    layout->addWidget(grpNotifications);
    layout->addLayout(progress);
    layout->addStretch(1);
    UpdateNotificationFields();
}

QString TfmFNArchive::GetDefaultFileName(const QString& SerialNumber, int First, int Last)
{
    // The number is zero-padded as an integer: serial "1234" with documents 1 to 5 gives
    // "Arc_0000000000001234_01_05". A document number of three or more digits is written whole.
    const int64_t serial = StrToInt64(SerialNumber.trimmed());
    return QStringLiteral("Arc_%1_%2_%3")
        .arg(serial, 16, 10, QLatin1Char('0'))
        .arg(First, 2, 10, QLatin1Char('0'))
        .arg(Last, 2, 10, QLatin1Char('0'));
}

QString TfmFNArchive::GetNotificationFileName(const QString& SerialNumber, int First, int Last)
{
    QString serial;
    // The serial stays text here, so its leading zeros survive: "00 12/7" with notifications 5 to
    // 9 gives "00127_5_9".
    for (const QChar c : SerialNumber)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
            c == u'-')
            serial += c;
    return serial + QLatin1Char('_') + QString::number(First) + QLatin1Char('_') + QString::number(Last);
}

QString TfmFNArchive::ArchiveFileName(const QString& Name, int FilterIndex)
{
    // Any filter number other than 2 counts as the first filter. A different extension is kept and
    // added to: "a.txt" under filter 1 becomes "a.txt.crpt", while "a.CRPT" is left alone.
    const QString& extension = ArchiveExtensions[FilterIndex == 2 ? 1 : 0];
    return Name.endsWith(extension, Qt::CaseInsensitive) ? Name : Name + extension;
}

int TfmFNArchive::Percent(int64_t Position, int64_t Maximum)
{
    if (Maximum <= 0)
        return 0;
    // Integer arithmetic throughout. 1 of 8 is 12.5: the quotient is 12, twice the remainder
    // equals 8, and 12 is even, so it stays 12. 3 of 8 is 37.5, and the odd 37 goes up to 38. The
    // 64-bit product also leaves room for positions above about 21 million, where an int times 100
    // would overflow.
    const int64_t scaled = Position * 100;
    int64_t result = scaled / Maximum;
    const int64_t twice = 2 * (scaled % Maximum);
    if (twice > Maximum || (twice == Maximum && result % 2 != 0))
        ++result;
    return static_cast<int>(result);
}

void TfmFNArchive::EnableButtons(bool Value)
{
    TPage::EnableButtons(Value);
    // Must follow the base call, so that the stop button ends up off whatever that call did to it.
    btnStop->setEnabled(false);
}

void TfmFNArchive::showEvent(QShowEvent* Event)
{
    TPage::showEvent(Event);
    UpdateNotificationFields();
}

void TfmFNArchive::UpdateNotificationFields()
{
    const bool some = !chbAllNotifications->isChecked();
    edtFirstNotification->setEnabled(some);
    edtNotificationCount->setEnabled(some);
}

void TfmFNArchive::StartProgress(int Maximum)
{
    FPosition = 0;
    lblProgress->setText(QStringLiteral("0%"));
    // A maximum of 0 turns the bar into Qt's busy indicator, which serves while the number of
    // items is unknown.
    ProgressBar->setRange(0, Maximum);
    ProgressBar->setValue(0);
}

void TfmFNArchive::Advance()
{
    ++FPosition;
    // QProgressBar ignores a value beyond its range, so the position is capped to keep the bar
    // full. With a maximum of 0 the percentage is left as it was.
    ProgressBar->setValue(qMin(FPosition, ProgressBar->maximum()));
    if (ProgressBar->maximum() > 0)
        lblProgress->setText(QString::number(Percent(FPosition, ProgressBar->maximum())) + QLatin1Char('%'));
}

void TfmFNArchive::btnReadLastDocumentClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    // The status query comes first because the document number is read from the driver's property
    // afterwards.
    Check(d.FNGetStatus());
    seLastDocument->setValue(d.DocumentNumber());
}

void TfmFNArchive::btnSaveArchiveClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Check(d.FNGetStatus());
    const int first = seFirstDocument->value();
    const int last = seLastDocument->value();
    vcl::FileDialogOptions options;
    options.Filter = GetRes("Отчет о считывании ФД (*.crpt)| *.crpt|Отчет о считывании ФД (*.txt)|*.txt");
    options.FileName = GetDefaultFileName(d.SerialNumber(), first, last);
    // Passed by reference and set by the dialog. The result decides both the extension and the
    // archive type given to the driver.
    int filter = 1;
    const std::optional<QString> chosen = vcl::Dialogs().SaveFileWithFilter(options, filter);
    if (!chosen)
        return;
    // The extension comes first, so the name asked about is the name written.
    const QString fileName = ArchiveFileName(*chosen, filter);
    // The extension is added after the dialog has closed, so the question about replacing a file
    // is asked here, for the final name, with No as the default.
    if (QFileInfo::exists(fileName) &&
        !vcl::Dialogs().AskYesNo(GetRes("Файл \"%1\" уже существует. Заменить?").arg(fileName), QString(),
                                 vcl::DialogButton::No))
        return;
    if (last < first)
        throw Exception(GetRes("Номер последнего документа не может быть меньше номера первого документа").toStdString());

    // Everything that can end the export without reading a document, such as a cancelled dialog or
    // a reversed range, is settled above, before the window is locked.
    TExclusivePage exclusive(this);
    TGuiLoop loop(this, FStopFlag);
    TDriver& driver = loop.Driver();
    // The bar runs over the difference of the numbers, and at least 1 keeps a single document from
    // turning it into a busy bar. For documents 1 to 5 the maximum is 4, and the cap below holds
    // the bar full on the fifth.
    StartProgress(qMax(last - first, 1));
    Check(driver.ResetECR());
    Check(driver.FNBeginReadArchive());
    btnStop->setEnabled(true);
    // The label counts documents, not differences, so it does not go through Advance: the first of
    // five shows 20%.
    const int64_t total = int64_t{last} - first + 1;
    // A 64-bit counter lets the loop end when the last number is INT_MAX, where incrementing an
    // int would overflow.
    for (int64_t number = first; number <= last; ++number) {
        // A stop ends the export quietly, without a file.
        if (loop.Stopped())
            Abort();
        driver.setDocumentNumber(static_cast<int>(number));
        Check(driver.FNReadArchiveItem());
        ++FPosition;
        ProgressBar->setValue(qMin(FPosition, ProgressBar->maximum()));
        lblProgress->setText(QString::number(Percent(number - first + 1, total)) + QLatin1Char('%'));
        loop.Pump();
    }
    // The loop tests the flag before each document, so a stop made during the last Pump is caught
    // here, before the file is written.
    if (loop.Stopped())
        Abort();
    driver.setFileName(fileName);
    driver.setFNArchiveType(filter == 2 ? 1 : 0);
    driver.setMarkingOnly(chbMarkingOnly->isChecked());
    Check(driver.FNSaveArchive());
    vcl::Dialogs().Information(GetRes("Файл успешно сохранен"));
}

void TfmFNArchive::btnRequestNotificationCountClick()
{
    TPageAction action(this);
    TDriver& d = Driver();
    Check(d.FNBeginReadNotifications());
    edtFirstNotification->setText(QString::number(d.NotificationNumber()));
    edtNotificationCount->setText(QString::number(d.NotificationCount()));
}

int TfmFNArchive::ReadNotifications(TGuiLoop& Loop, TFNNotificationArchive& Archive, bool All, int First,
                                    int Count)
{
    TDriver& d = Loop.Driver();
    // Busy until the number of notifications is known.
    StartProgress(0);
    Check(d.FNBeginReadNotifications());
    const int current = d.NotificationNumber();
    bool unlimited = false;
    if (All) {
        Count = d.NotificationCount();
        unlimited = Count <= 0;
    } else if (Count <= 0) {
        // A count of zero means no limit: reading goes on until ReadNotification returns false.
        unlimited = true;
        Count = 0;
    } else if (First < current) {
        // The notifications before the FN's first unread one are gone.
        Count = qMax(Count - (current - First), 0);
        if (Count == 0)
            return 0;
    }
    ProgressBar->setRange(0, Count * 2);
    int number = 0;
    QByteArray data;
    while (ReadNotification(d, number, data)) {
        // Numbers below the first one wanted are read past without being stored or counted, but
        // the events are still pumped for them.
        if (All || number >= First) {
            Archive.Add(number, data);
            Advance();
            if (!unlimited && Archive.Notifications().Count() >= Count)
                break;
        }
        if (Loop.Pump())
            Interrupted();
    }
    return unlimited ? 0 : Count;
}

void TfmFNArchive::btnSaveNotificationsClick()
{
    TPageAction action(this);
    const bool all = chbAllNotifications->isChecked();
    // With all notifications chosen the text fields are not parsed, so their contents do not
    // matter.
    const int count = all ? 0 : StrToInt(edtNotificationCount->text());
    const int first = all ? 0 : StrToInt(edtFirstNotification->text());

    TDriver& d = Driver();
    const QString serial = d.ReadTableStr(18, 1, 4);
    const int ffd = GetFFDVersion(d);
    const QString rnm = d.ReadTableStr(18, 1, 3);
    TFNNotificationArchive archive(
        rtl::QStringToAnsi(QStringLiteral("VEXOLT: Kelvo ") + QString::fromStdString(GetFileVersionInfoStr())),
        rtl::QStringToAnsi(rnm), rtl::QStringToAnsi(serial), ffd);

    TExclusivePage exclusive(this);
    TGuiLoop loop(this, FStopFlag);
    btnStop->setEnabled(true);
    const int expected = ReadNotifications(loop, archive, all, first, count);
    const TNotifications& read = archive.Notifications();
    // Nothing was read, so no file name is asked for and nothing is confirmed.
    if (read.Count() == 0)
        return;

    vcl::FileDialogOptions options;
    options.DefaultExt = QStringLiteral("crpt2");
    options.Filter = QStringLiteral("*.*|*.*");
    options.OverwritePrompt = true;
    // The name takes the numbers actually read, which can differ from those typed.
    options.FileName = GetNotificationFileName(serial, read.Items(0)->Number(), read.Items(read.Count() - 1)->Number());
    const std::optional<QString> path = vcl::Dialogs().SaveFile(options);
    if (!path)
        return;
    // Saving precedes the confirmations, so if it throws or the dialog was cancelled, no
    // notification has been confirmed.
    archive.SaveToFile(*path);

    TDriver& driver = loop.Driver();
    // Advance carries on from where reading left it: with 3 notifications the maximum is 6, and
    // this loop takes the bar from 50% to 100%. An interruption here leaves the saved file
    // complete but the later items unconfirmed.
    for (int i = 0; i < read.Count(); ++i) {
        const TNotification* item = read.Items(i);
        driver.setNotificationNumber(item->Number());
        driver.setCheckSum(item->GetCRC());
        Check(driver.FNConfirmNotificationRead());
        Advance();
        if (loop.Pump())
            Interrupted();
    }
    // With no limit the expected count is 0, so this branch is taken just for a known count that
    // was not reached.
    if (read.Count() < expected)
        vcl::Dialogs().Information(GetRes("Файл сохранен: уведомлений %1 из %2").arg(read.Count()).arg(expected));
    else
        vcl::Dialogs().Information(GetRes("Файл успешно сохранен"));
}

void TfmFNArchive::btnStopClick()
{
    FStopFlag = true;
}
