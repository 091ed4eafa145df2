/*
 * Builds the main window: a numbered list of page groups, the site where one group shows at a
 * time, and a status panel with the driver's last result. The constructor makes the fixed
 * controls; FormCreate then sets the language, creates the pages from the registry, initialises
 * them and loads the settings, and each of these steps needs the one before it. Choosing a row
 * leads to ShowPage, which moves data out of the old page and into the new one. Page actions reach
 * the panel through the page notifier. A row of the list and an index in FGroups always mean the
 * same group.
 */
#include "testprog/frame/fmuMain.h"

#include "testprog/frame/untReport.h"

#include "foundation/VersionInfo.h"
#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlQt.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlParams.h"
#include "platform/vcl/DialogService.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/QtTranslation.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/Structural.h"
#include "testprog/frame/ComPort.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/PageRegistry.h"
#include "testprog/frame/Pictures.h"
#include "testprog/frame/fmuAbout.h"
#include "testprog/frame/fmuTabbedPage.h"
#include "testprog/frame/untParams.h"
#include "testprog/frame/untScreen.h"
#include "testprog/frame/untUtil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

constexpr int ListItemHeight = 22;
// The designed width of the list. FitListToCaptions can go beyond it, while ReadableListWidth
// never does.
constexpr int ListMaxWidth = 165;
constexpr int SplitterMinSize = 60;
// The limit for dragging the splitter, not for the list itself: captions that need more room may
// still have it.
constexpr int SplitterMaxSize = 200;

// The bitness of this build, as the caption and the about box show it.
QString Bitness()
{
    // The size of a pointer in bits: 8 bytes give 64.
    return QStringLiteral(" (%1-bit)").arg(sizeof(void*) * 8);
}

qint64 TickCount()
{
    using namespace std::chrono;
    // A steady clock, so a change of the system time does not disturb the measured duration. Only
    // differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The group numbers and the start of each caption stay readable however
// wide a group's page is.
int ReadableListWidth(const QListWidget* List)
{
    const QFontMetrics metrics = List->fontMetrics();
    // Room for the number and about ten letters. If the number takes 30 pixels and an average
    // letter 7, that is 100, plus the frame, held between 60 and 165.
    const int text = metrics.horizontalAdvance(QStringLiteral("  00. ")) + 10 * metrics.averageCharWidth();
    return std::clamp(text + 2 * List->frameWidth(), SplitterMinSize, ListMaxWidth);
}

// As wide as the widest group caption, so no caption is cut: the designed
// width suits a narrower font than the desktop's.
int FittedListWidth(const QListWidget* List)
{
    const QFontMetrics metrics = List->fontMetrics();
    int widest = 0;
    for (int i = 0; i < List->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(List->item(i)->text()));
    // With a widest caption of 190, a frame of 1 and a letter width of 7, the padding is 16 and
    // the result 206. Short captions, or none, leave the designed width.
    const int padding = 2 * List->frameWidth() + 2 * metrics.averageCharWidth();
    return std::max(widest + padding, ListMaxWidth);
}

QLineEdit* StatusField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Read-only instead of disabled, so the text can still be selected and copied.
    edit->setReadOnly(true);
    return edit;
}

QLabel* FieldLabel(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The password as the driver takes it. The message does not quote the
// text: the field is masked, so its content must not show in a message box.
int PasswordValue(const QString& Text)
{
    // Only the conversion is tested here; no range is imposed on the number.
    const std::optional<int> value = TryStrToInt(Text.toStdString());
    if (!value)
        throw EConvertError(GetRes("Значение в поле \"Password\" не является целым числом").toStdString());
    return *value;
}

} // namespace

TfmMain::TfmMain(QWidget* AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(N_("Тест драйвера"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    layout->setMenuBar(MainMenu);
    QMenu* miFile = MainMenu->addMenu(N_("&Файл"));
    miFile->setObjectName(QStringLiteral("miFile"));
    miShowProperties = miFile->addAction(N_("&Свойства драйвера..."));
    miShowProperties->setObjectName(QStringLiteral("miShowProperties"));
    miFile->addSeparator();
    miExit = miFile->addAction(N_("В&ыход"));
    miExit->setObjectName(QStringLiteral("miExit"));
    QMenu* miLanguage = MainMenu->addMenu(N_("&Язык"));
    miLanguage->setObjectName(QStringLiteral("miLanguage"));
    miRussian = miLanguage->addAction(QStringLiteral("&Русский"));
    miRussian->setObjectName(QStringLiteral("miRussian"));
    miRussian->setCheckable(true);
    // Only a starting state; UpdateLanguage sets both ticks from the stored language at the end of
    // FormCreate.
    miRussian->setChecked(true);
    miEnglish = miLanguage->addAction(QStringLiteral("&English"));
    miEnglish->setObjectName(QStringLiteral("miEnglish"));
    miEnglish->setCheckable(true);
    QMenu* miHelp = MainMenu->addMenu(N_("&Справка"));
    miHelp->setObjectName(QStringLiteral("miHelp"));
    miAbout = miHelp->addAction(N_("&О программе..."));
    miAbout->setObjectName(QStringLiteral("miAbout"));

    // The top band with the picture at its right.
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(41);
    // A plain widget paints its palette's window colour only with this on; without it the band
    // colour set below would not show.
    pnlTop->setAutoFillBackground(true);
    QPalette band = pnlTop->palette();
    band.setColor(QPalette::Window, BandColour());
    pnlTop->setPalette(band);
    auto* topLayout = new QHBoxLayout(pnlTop);
    topLayout->setContentsMargins(8, 0, 8, 0);
    imgPicture = new QLabel(pnlTop);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->setPixmap(BandPicture(33));
    topLayout->addStretch(1);
    topLayout->addWidget(imgPicture);
    layout->addWidget(pnlTop);

    // The group list, the splitter and the site of the shown group.
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* mainLayout = new QHBoxLayout(pnlMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, pnlMain);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    vcl::SetStructural(Splitter);
    Splitter->setChildrenCollapsible(false);
    ListBox = new QListWidget(Splitter);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setMinimumWidth(ReadableListWidth(ListBox));
    ListBox->setMaximumWidth(ListMaxWidth);
    ListBox->setUniformItemSizes(true);
    pnlSite = new QWidget(Splitter);
    pnlSite->setObjectName(QStringLiteral("pnlSite"));
    auto* siteLayout = new QVBoxLayout(pnlSite);
    siteLayout->setContentsMargins(0, 0, 0, 0);
    // The order fixes the indexes: 0 is the list and 1 the site. The stretch factors, setSizes and
    // SplitterMoved all count on it.
    Splitter->addWidget(ListBox);
    Splitter->addWidget(pnlSite);
    // Extra window width goes to the page, and the list keeps its own.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    // The two parts add up to 745, the starting width of the window set at the end of the
    // constructor.
    Splitter->setSizes({ListMaxWidth, 745 - ListMaxWidth});
    // FListWidth is the last accepted list width. A refused drag returns to it, and ShowPage adds
    // it when working out how wide the window must be.
    FListWidth = ListMaxWidth;
    mainLayout->addWidget(Splitter);
    layout->addWidget(pnlMain, 1);

    // The status panel.
    pnlInfo = new QWidget(this);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    pnlInfo->setFixedHeight(86);
    auto* info = new QGridLayout(pnlInfo);
    info->setContentsMargins(6, 4, 6, 4);
    info->setVerticalSpacing(2);
    edtResult = StatusField(pnlInfo, "edtResult");
    edtInput = StatusField(pnlInfo, "edtInput");
    edtOutput = StatusField(pnlInfo, "edtOutput");
    edtTime = StatusField(pnlInfo, "edtTime");
    edtOperator = StatusField(pnlInfo, "edtOperator");
    edtPassword = new QLineEdit(pnlInfo);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setMaxLength(100);
    edtPassword->setEchoMode(QLineEdit::Password);
    // A plain edit control takes no dropped text; every other way in is checked.
    edtPassword->setAcceptDrops(false);
    btnProperties = new QPushButton(N_("Настройка свойств"), pnlInfo);
    btnProperties->setObjectName(QStringLiteral("btnProperties"));
    btnClose = new QPushButton(N_("Закрыть"), pnlInfo);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    info->addWidget(FieldLabel(pnlInfo, N_("Результат:"), edtResult), 0, 0);
    info->addWidget(edtResult, 0, 1);
    info->addWidget(FieldLabel(pnlInfo, N_("Время:"), edtTime), 0, 2);
    info->addWidget(edtTime, 0, 3);
    info->addWidget(btnProperties, 0, 4);
    info->addWidget(FieldLabel(pnlInfo, N_("Передано:"), edtInput), 1, 0);
    info->addWidget(edtInput, 1, 1);
    info->addWidget(FieldLabel(pnlInfo, N_("Оператор:"), edtOperator), 1, 2);
    info->addWidget(edtOperator, 1, 3);
    info->addWidget(btnClose, 1, 4);
    info->addWidget(FieldLabel(pnlInfo, N_("Принято:"), edtOutput), 2, 0);
    info->addWidget(edtOutput, 2, 1);
    info->addWidget(FieldLabel(pnlInfo, N_("Пароль:"), edtPassword), 2, 2);
    info->addWidget(edtPassword, 2, 3);
    info->setColumnStretch(1, 1);
    edtTime->setMaximumWidth(110);
    edtOperator->setMaximumWidth(110);
    edtPassword->setMaximumWidth(110);
    layout->addWidget(pnlInfo);

    // The checks of the password field stand from the start, so that they
    // hold even when a creation step fails.
    edtPassword->installEventFilter(this);

    // Any change of the current row, by mouse, keyboard or code, shows a group. Code that only
    // wants to move the highlight has to block the list's signals, as SelectListRow does.
    vcl::Connect(ListBox, &QListWidget::currentRowChanged, this, &TfmMain::ListBoxClick);
    vcl::Connect(Splitter, &QSplitter::splitterMoved, this, &TfmMain::SplitterMoved);
    // This signal also comes when code sets the text, so ShowDriverPassword passes through
    // PasswordChange whenever the shown text differs.
    vcl::Connect(edtPassword, &QLineEdit::textChanged, this, &TfmMain::PasswordChange);
    vcl::Connect(btnProperties, &QPushButton::clicked, this, &TfmMain::btnPropertiesClick);
    vcl::Connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    // The caption names the connection the dialog may have changed.
    vcl::Connect(miShowProperties, &QAction::triggered, this, [this] {
        Driver().ShowProperties();
        UpdateCaption();
    });
    vcl::Connect(miExit, &QAction::triggered, this, [this] { close(); });
    vcl::Connect(miRussian, &QAction::triggered, this, [this] { ChooseLanguage(QStringLiteral("RU")); });
    vcl::Connect(miEnglish, &QAction::triggered, this, [this] { ChooseLanguage(QStringLiteral("EN")); });
    vcl::Connect(miAbout, &QAction::triggered, this, &TfmMain::miAboutClick);

    resize(745, 510);
    CentreOnScreen(this);
}

// Teardown goes from the form's links to the driver. The notifier is detached first, so no page
// change calls into a form being destroyed; the settings are saved while the pages and their
// controls still exist; the driver goes last.
TfmMain::~TfmMain()
{
    if (FNotifierAttached)
        PageNotifier()->OnChange = nullptr;
    // A start that did not read the settings to the end would overwrite the
    // user's values with defaults.
    if (FParamsLoaded)
        vcl::Guard([this] { SaveParams(); });
    FPage = nullptr;
    FPages.reset();
    FreeDriver();
}

void TfmMain::FormCreate()
{
    // The language comes before everything that makes text: CreatePages translates the group
    // captions as it adds them.
    BindProgramCatalogue();
    const QString language = GetLanguage();
    UseLanguage(language);
    // Qt's own buttons and menus too; English is Qt's own.
    vcl::UseQtTranslation(language == QLatin1String("RU") ? QStringLiteral("ru") : QString());
    // Date and time editors show the program's language, as the reports do.
    QLocale::setDefault(TReportWriter::Locale());
    TranslateComponent(this);
    // The page collection must exist before CreatePages, which gives it to every container and
    // page as owner.
    FPages = std::make_unique<TPages>();
    PageNotifier()->OnChange = [this](TPageNotifier* Sender, TChangeType ChangeType) {
        PagesChanged(Sender, ChangeType);
    };
    // Noted so that the destructor clears OnChange only when this form has set it.
    FNotifierAttached = true;
    CreatePages();
    FitListToCaptions();
    // Initialised in a pass of its own, once every page exists, and before LoadParams, so that
    // stored values go over the initial ones and not the other way round.
    InitializePages();
    LoadParams();
    // (The paste check of the password field is installed by the constructor.)
    vcl::Application::SetTitle(windowTitle() + QLatin1Char(' ') + GetRes("кассовой техники"));
    UpdateCaption();
    UpdateLanguage();
    ShowDriverPassword();
}

// The registry's order decides the row numbers, and with them what a stored PageIndex refers to.
void TfmMain::CreatePages()
{
    for (const TPageGroup& group : PageRegistry()) {
        TfmTabbedPage* container = AddTabbedPage(group.Translated ? TranslateText(group.Caption) : group.Caption);
        for (TPageClass pageClass : group.Pages)
            AddTabItem(container, pageClass);
    }
}

void TfmMain::FitListToCaptions()
{
    const int fitted = FittedListWidth(ListBox);
    // Kept even when the list need not grow: SplitterMoved uses it as the width up to which a drag
    // is accepted beyond the usual limit.
    FListFit = fitted;
    if (fitted <= FListWidth)
        return;
    // The window grows by what the list gains, so the page loses nothing. With 206 needed and 165
    // present, extra is 41; a splitter 745 wide then gives the page 745 + 41 - 206 = 580, as
    // before.
    const int extra = fitted - FListWidth;
    // The maximum is raised before setSizes, which would otherwise be held to the old one.
    ListBox->setMaximumWidth(std::max(ListBox->maximumWidth(), fitted));
    resize(width() + extra, height());
    Splitter->setSizes({fitted, std::max(Splitter->width() + extra - fitted, 0)});
    FListWidth = fitted;
}

TfmTabbedPage* TfmMain::AddTabbedPage(const QString& Caption)
{
    TfmTabbedPage* container = vcl::CreateForm<TfmTabbedPage>(this);
    container->SetOwner(FPages.get());
    container->setParent(pnlSite);
    // Each group starts hidden; ShowPage is what brings one on screen.
    container->hide();
    pnlSite->layout()->addWidget(container);
    // The number is the new row counted from one, padded to two digits: with two rows present the
    // item begins with "03.".
    auto* item = new QListWidgetItem(QStringLiteral("  %1. %2").arg(ListBox->count() + 1, 2, 10, QLatin1Char('0')).arg(Caption));
    item->setSizeHint(QSize(0, ListItemHeight));
    {
        // A row change during the insertion would call ListBoxClick before the container is in
        // FGroups.
        const QSignalBlocker quiet(ListBox);
        ListBox->addItem(item);
    }
    FGroups.append(container);
    return container;
}

void TfmMain::AddTabItem(TfmTabbedPage* Container, TPageClass PageClass)
{
    if (!Container)
        return;
    // The registry entry is a function that creates the page, with this form as its parent.
    TPage* page = PageClass(this);
    page->SetOwner(FPages.get());
    Container->AddPage(page);
}

void TfmMain::InitializePages()
{
    // Goes through the owner collection, not the visible groups, and reads the count again at each
    // step.
    for (int i = 0; i < FPages->Count(); ++i)
        FPages->GetItem(i)->Initialize();
}

TfmTabbedPage* TfmMain::GroupAt(int Row) const
{
    // A list with no current row gives -1, which ends here as a null group for the callers to
    // test.
    if (Row < 0 || Row >= FGroups.size())
        return nullptr;
    return FGroups.at(Row);
}

void TfmMain::SelectListRow(int Row)
{
    // Moves the highlight without showing a group. ShowPage relies on this when it puts the old
    // row back after an error, as a live signal would start it again.
    const QSignalBlocker quiet(ListBox);
    ListBox->setCurrentRow(Row);
}

void TfmMain::ShowPage(TPage* Page)
{
    // Choosing the group already shown does nothing: neither UpdateObject nor UpdatePage is called
    // again.
    if (!Page || Page == FPage)
        return;
    // The page being left hands over its values before anything changes on screen. If that fails,
    // FPage and the visible page are untouched and the error goes on to the caller.
    if (FPage) {
        try {
            FPage->UpdateObject();
        } catch (...) {
            // The group stays: the list shows it again.
            SelectListRow(int(FGroups.indexOf(qobject_cast<TfmTabbedPage*>(FPage))));
            throw;
        }
    }
    TPage* previous = FPage;
    Page->show();
    // Whatever UpdatePage does, the group on screen is the one listed and
    // the only one shown.
    const auto finish = [&] {
        if (previous)
            previous->hide();
        FPage = Page;
        // A page the window is too narrow for widens it; the list keeps its
        // width. A page in a layout has no minimum of its own: its layout's.
        WidenOnScreen(this, std::max(FPage->minimumWidth(), FPage->minimumSizeHint().width()) + 20 + FListWidth);
        UpdateListBox();
    };
    try {
        Page->UpdatePage();
    } catch (...) {
        // The switch is completed even when UpdatePage fails, then the error goes on, so the new
        // page stays on screen and becomes the current one.
        finish();
        throw;
    }
    finish();
}

void TfmMain::ListBoxClick()
{
    if (TfmTabbedPage* group = GroupAt(ListBox->currentRow()))
        ShowPage(group);
}

void TfmMain::UpdateListBox()
{
    if (!FPage)
        return;
    // The list may take what the page's minimum leaves over: a window of 745 and a page minimum of
    // 500 give 225. It never falls below the list's own minimum, however narrow the window gets.
    ListBox->setMaximumWidth(std::max(width() - FPage->minimumWidth() - 20, ListBox->minimumWidth()));
}

bool TfmMain::SplitterCanResize(int NewSize)
{
    return NewSize <= SplitterMaxSize;
}

void TfmMain::SplitterMoved()
{
    // Anything narrower than 60 is brought up to 60. Up to 200 a width is accepted, and beyond
    // that only while it does not pass FListFit: with a fit of 206, a drag to 205 stands, but one
    // to 250 goes back to the last accepted width.
    int width = std::max(ListBox->width(), SplitterMinSize);
    if (!SplitterCanResize(width) && width > FListFit)
        width = FListWidth;
    if (width != ListBox->width()) {
        const QList<int> sizes = Splitter->sizes();
        // The sum of both parts is kept, so correcting the list gives or takes only from the page.
        const int total = sizes.value(0) + sizes.value(1);
        Splitter->setSizes({width, std::max(total - width, 0)});
    }
    FListWidth = width;
}

void TfmMain::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    // A resize can arrive before a page is shown; UpdateListBox then returns without doing
    // anything.
    UpdateListBox();
}

int TfmMain::GetTabIndex() const
{
    const TfmTabbedPage* group = GroupAt(ListBox->currentRow());
    if (!group || !group->PageControl)
        return 0;
    // A group without tabs reports -1, which is turned into 0 so that the stored index is never
    // negative.
    return std::max(int(group->PageControl->currentIndex()), 0);
}

void TfmMain::SetTab(int Value)
{
    TfmTabbedPage* group = GroupAt(ListBox->currentRow());
    // An index outside the group's tabs is ignored and the current tab stays. LoadParams passes
    // the stored number unchecked and depends on this.
    if (group && Value >= 0 && Value < group->PageControl->count())
        group->PageControl->setCurrentIndex(Value);
}

// Called by the page notifier around an action: ctStart takes the time and empties the panel, and
// any other type fills it from the driver. No error leaves this handler, so a failing panel does
// not disturb the action.
void TfmMain::PagesChanged(TPageNotifier*, TChangeType ChangeType)
{
    try {
        if (ChangeType == ctStart) {
            FTickCount = TickCount();
            for (QLineEdit* field : {edtInput, edtOutput, edtResult, edtTime, edtOperator})
                field->clear();
            // Painted now, without taking input: no second action can start
            // inside this one.
            pnlInfo->repaint();
        } else {
            TDriver& driver = Driver();
            edtInput->setText(driver.ECRInput());
            edtOutput->setText(driver.ECROutput());
            // The description goes in last, so a percent sign in it is not taken for a
            // placeholder.
            edtResult->setText(QStringLiteral("(%1) %2").arg(driver.ResultCode()).arg(driver.ResultCodeDescription()));
            edtTime->setText(QString::number(TickCount() - FTickCount) + QLatin1Char(' ') + GetRes("мс"));
            edtOperator->setText(QString::number(driver.OperatorNumber()));
            // The action may have changed the connection, which the caption names.
            UpdateCaption();
        }
    } catch (...) {
        // The panel keeps what it shows.
    }
}

QString TfmMain::GetDefCaption() const
{
    return GetRes("Тест драйвера") + QLatin1Char(' ') + GetRes("кассовой техники") + QLatin1Char(' ')
        + QString::fromStdString(GetFileVersionInfoStr()) + Bitness();
}

void TfmMain::UpdateCaption()
{
    // The caption is rebuilt whole from the driver's present values, so repeated calls do not pile
    // up suffixes.
    TDriver& driver = Driver();
    QString caption = GetDefCaption();
    // One pass over each format: a "%1" in the driver's texts stays text.
    switch (driver.ConnectionType()) {
    case 0:
        caption += QStringLiteral(" [Serial: COM%1 Baudrate %2]")
                       .arg(QString::number(driver.ComNumber()), QString::number(IntToBaudRate(driver.BaudRate())));
        break;
    // Both values share one text, which adds the computer's name to the port and the speed.
    case 1:
    case 2:
        caption += QStringLiteral(" [DCOM:%1 COM%2 Baudrate %3]")
                       .arg(driver.ComputerName(), QString::number(driver.ComNumber()),
                            QString::number(IntToBaudRate(driver.BaudRate())));
        break;
    case 6:
        caption += QStringLiteral(" [TCP: %1: %2]").arg(driver.IPAddress(), QString::number(driver.TCPPort()));
        break;
    // Any other connection type leaves the title and version without a suffix.
    default:
        break;
    }
    setWindowTitle(caption);
}

void TfmMain::UpdateLanguage()
{
    // Any stored language but "EN" counts as Russian for the ticks.
    TickLanguage(GetLanguage() == QLatin1String("EN"));
}

void TfmMain::TickLanguage(bool English)
{
    // Remembers the last settled choice, which ChooseLanguage restores when saving fails.
    FEnglishTicked = English;
    miEnglish->setChecked(English);
    miRussian->setChecked(!English);
}

// Only stores the choice: the texts on screen stay as they are until the program starts again,
// which is why the restart message follows.
void TfmMain::ChooseLanguage(const QString& Language)
{
    // The menu has toggled the item already: the ticks follow the file.
    try {
        SetLanguage(Language);
    } catch (...) {
        TickLanguage(FEnglishTicked);
        throw;
    }
    TickLanguage(Language == QLatin1String("EN"));
    ShowRestartMessage();
}

void TfmMain::ShowRestartMessage()
{
    vcl::Dialogs().Information(GetRes("Для измения языка необходимо перезапустить приложение"), GetRes("Внимание"));
}

void TfmMain::LoadParams()
{
    // Stays false if anything below throws, and the destructor then writes nothing.
    FParamsLoaded = false;
    // A plain combo box that shows nothing shows its first item; one with an
    // item chosen by its page keeps it unless the store holds another.
    for (QComboBox* combo : findChildren<QComboBox*>())
        if (combo->metaObject() == &QComboBox::staticMetaObject && combo->currentIndex() < 0)
            combo->setCurrentIndex(0);
    int pageIndex = 0;
    int tabIndex = 0;
    vcl::TRegistry registry;
    if (registry.OpenKeyReadOnly(QString::fromLatin1(ParamsKey))) {
        LoadControlParams(objectName(), this, registry);
        if (registry.ValueExists(QStringLiteral("PageIndex"))) {
            pageIndex = registry.ReadInteger(QStringLiteral("PageIndex"));
            // A stored row may no longer exist: with 12 groups, 15 or -1 opens the first one.
            if (pageIndex < 0 || pageIndex >= ListBox->count())
                pageIndex = 0;
        }
        if (registry.ValueExists(QStringLiteral("TabIndex")))
            tabIndex = registry.ReadInteger(QStringLiteral("TabIndex"));
        // Starts from the present size, so a missing value keeps that dimension; the position
        // below is handled in the same way.
        QSize size = this->size();
        if (registry.ValueExists(QStringLiteral("MPWidth")))
            size.setWidth(registry.ReadInteger(QStringLiteral("MPWidth")));
        // This spelling is the stored name. SaveParams writes the same one, so changing it in one
        // place would lose the saved height.
        if (registry.ValueExists(QStringLiteral("MPHeigth")))
            size.setHeight(registry.ReadInteger(QStringLiteral("MPHeigth")));
        QPoint place = pos();
        if (registry.ValueExists(QStringLiteral("MPTop")))
            place.setY(registry.ReadInteger(QStringLiteral("MPTop")));
        if (registry.ValueExists(QStringLiteral("MPLeft")))
            place.setX(registry.ReadInteger(QStringLiteral("MPLeft")));
        resize(size);
        move(place);
    }
    // Set once the stored values are read and before a page is shown, so a page that fails to open
    // does not stop the settings from being saved later.
    FParamsLoaded = true;
    // The row is highlighted quietly and the page shown by an explicit call, as no signal would
    // come if the row were current already. SetTab comes last because it works on the group of the
    // current row.
    SelectListRow(pageIndex);
    ShowPage(GroupAt(pageIndex));
    SetTab(tabIndex);
}

void TfmMain::SaveParams()
{
    vcl::TRegistry registry;
    // If the key cannot be opened, the settings are silently left unsaved.
    if (!registry.OpenKey(QString::fromLatin1(ParamsKey), true))
        return;
    SaveControlParams(objectName(), this, registry);
    // Without a current row this stores -1, which LoadParams turns into the first group.
    registry.WriteInteger(QStringLiteral("PageIndex"), ListBox->currentRow());
    registry.WriteInteger(QStringLiteral("TabIndex"), GetTabIndex());
    registry.WriteInteger(QStringLiteral("MPWidth"), width());
    registry.WriteInteger(QStringLiteral("MPHeigth"), height());
    registry.WriteInteger(QStringLiteral("MPTop"), y());
    registry.WriteInteger(QStringLiteral("MPLeft"), x());
    registry.CloseKey();
}

void TfmMain::btnPropertiesClick()
{
    {
        // On the action road, so the status panel shows this call's result.
        std::optional<TPageAction> action;
        // An action needs a page, so it is created only when one is shown; the driver's dialog
        // opens either way. It ends at the closing brace, before the caption, password and page
        // are read again.
        if (FPage)
            action.emplace(FPage);
        Driver().ShowProperties();
    }
    UpdateCaption();
    ShowDriverPassword();
    // The dialog may have changed values the page shows, so the page reads them again.
    if (FPage)
        FPage->UpdatePage();
}

void TfmMain::miAboutClick()
{
    ShowAboutBox(this, vcl::Application::Title(),
                 GetRes("Версия теста: ") + QString::fromStdString(GetModuleVersion()) + Bitness());
}

void TfmMain::ShowDriverPassword()
{
    edtPassword->setText(QString::number(Driver().Password()));
}

void TfmMain::PasswordChange()
{
    // Every edit goes straight to the driver. Text that is not an integer raises before
    // setPassword is called, so the driver keeps its former value.
    Driver().setPassword(PasswordValue(edtPassword->text()));
}

void TfmMain::PasswordExit()
{
    // Puts back what the driver holds, so text that was refused does not stay in the field after
    // it is left.
    ShowDriverPassword();
}

void TfmMain::PastePassword(QClipboard::Mode Mode)
{
    const QString text = QGuiApplication::clipboard()->text(Mode);
    CheckIntStr(text, QStringLiteral("Password"));
    // Called only for the exception it may raise. Both checks come before the edit is touched, so
    // refused text leaves the field unchanged. They look at the pasted text alone; the combined
    // text is tested by PasswordChange.
    PasswordValue(text);
    // The edit's own paste reads the ordinary clipboard only, so text from the mouse selection is
    // inserted directly.
    if (Mode == QClipboard::Clipboard)
        edtPassword->paste();
    else
        edtPassword->insert(text);
}

// The caller owns the menu returned. Its paste item is rewired to PastePassword, so the menu gets
// the same checks as the keyboard.
QMenu* TfmMain::CreatePasswordMenu()
{
    QMenu* menu = edtPassword->createStandardContextMenu();
    // The edit's own menu names its paste item with its own translation of
    // "&Paste", followed by the shortcut.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        // The shortcut follows a tab in the item's text, so only the part before the tab is
        // compared.
        if (action->text().section(QLatin1Char('\t'), 0, 0) == pasteText) {
            action->setObjectName(QStringLiteral("miPastePassword"));
            // The built-in connection has to go first, or the item would also paste without the
            // checks.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            vcl::Connect(action, &QAction::triggered, this, [this] { PastePassword(); });
        }
    }
    return menu;
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edtPassword)
        return TBaseForm::eventFilter(watched, event);
    bool handled = false;
    // Handled is kept outside the guarded call, so a value set before an exception is still
    // returned to Qt.
    vcl::Guard([&] { PasswordEvent(event, handled); });
    return handled;
}

// The password field's own handling. Handled is set before a check that may
// raise, so a refused paste never reaches the edit.
void TfmMain::PasswordEvent(QEvent* event, bool& handled)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            // The edit must not see this key, or it would paste a second time by itself.
            handled = true;
            PastePassword();
            return;
        }
        // Only digits are typed; control keys (backspace, tab, shortcuts)
        // and keys without text pass.
        for (const QChar c : key->text())
            if (c.category() != QChar::Other_Control && (c < QLatin1Char('0') || c > QLatin1Char('9')))
                handled = true;
        return;
    }
    case QEvent::InputMethod: {
        auto* input = static_cast<QInputMethodEvent*>(event);
        // Only committed text is tested; text still being composed passes. A commit of "12a" is
        // refused as a whole, digits included.
        for (const QChar c : input->commitString())
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                handled = true;
        return;
    }
    case QEvent::ContextMenu: {
        // Keeps the edit from opening its standard menu, whose paste item has no checks.
        handled = true;
        std::unique_ptr<QMenu> menu(CreatePasswordMenu());
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // On platforms with a mouse selection, QLineEdit pastes it when the middle button is
        // released. That event is taken over here; elsewhere it passes on.
        if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
            handled = true;
            PastePassword(QClipboard::Selection);
        }
        return;
    }
    case QEvent::FocusOut: {
        // A menu or another window taking the focus is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening the field's own menu thus keeps half-typed text in place. Handled stays false,
        // so the edit still gets the event and can hide its cursor.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            PasswordExit();
        return;
    }
    default:
        return;
    }
}
