

/*
 * Builds the wizard's window and moves the user between its pages. FormCreate makes the pages and
 * marks page 0 as current, and showEvent then puts it on screen. A click on Next or Back first
 * lets the current page act, then finds the target through NextPageClass or PrevPage, records it
 * as CurrentPage and calls ShowPageAt. ShowPageAt swaps the visible page and sets the buttons to
 * match. The controller's CurrentPage and this window's FIndex have to name the same page once a
 * move is done.
 */
#include "foundation/VersionInfo.h"
#include "platform/vcl/Guard.h"
#include "platform/vcl/QtTranslation.h"
#include "wizard/Controller.h"
#include "wizard/fmuCalculationStateReport.h"
#include "wizard/fmuCheckLAN.h"
#include "wizard/fmuCheckStatus.h"
#include "wizard/fmuCloseFN.h"
#include "wizard/fmuConnectDevice.h"
#include "wizard/fmuEnterSerial.h"
#include "wizard/fmuEthernetParams.h"
#include "wizard/fmuFFD.h"
#include "wizard/fmuFinalMessage.h"
#include "wizard/fmuFiscalizationBefore.h"
#include "wizard/fmuFiscalizationInfo.h"
#include "wizard/fmuINN.h"
#include "wizard/fmuKKTParamsN7.h"
#include "wizard/fmuMain.h"
#include "wizard/fmuOFDExchangeState.h"
#include "wizard/fmuOFDParams.h"
#include "wizard/fmuOpenRegParamsN7.h"
#include "wizard/fmuRegParamsN7.h"
#include "wizard/fmuRNDISParams.h"
#include "wizard/fmuSearchDevice.h"
#include "wizard/fmuSelectClientType.h"
#include "wizard/fmuSelectNetType.h"
#include "wizard/fmuSelectPortType.h"
#include "wizard/fmuSelectWorkType.h"
#include "wizard/fmuTCPParams.h"
#include "wizard/fmuUserParams.h"
#include "wizard/fmuWiFiParams.h"
#include "wizard/fmuWorkMode.h"
#include "wizard/PageClasses.h"
#include "wizard/untUtils.h"
#include "wizard/WizardDriver.h"
// The pages, in their fixed order.

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QPainter>
#include <QPolygonF>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ClientWidth = 730;
constexpr int ClientHeight = 458;

// The bitness of this build, as the caption shows it.
QString Bitness()
{
    // A pointer of 8 bytes gives " (64-bit)", one of 4 bytes " (32-bit)".
    return QStringLiteral(" (%1-bit)").arg(sizeof(void*) * 8);
}

constexpr int ImageSize = 32;

// The pictures of the two image buttons, drawn in code: a house and a gear.
QPixmap HomePicture()
{
    QPixmap pixmap(ImageSize, ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 120), 2));
    p.setBrush(QColor(70, 120, 190));
    p.drawPolygon(QPolygonF({QPointF(3, 16), QPointF(16, 4), QPointF(29, 16)}));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(7, 16, 18, 13));
    p.setBrush(QColor(70, 120, 190));
    p.drawRect(QRectF(14, 20, 5, 9));
    return pixmap;
}

QPixmap SettingsPicture()
{
    QPixmap pixmap(ImageSize, ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle of the 32-pixel picture, each rotation turns about the gear's
    // centre, and eight teeth at 45 degrees close the circle. A tooth reaches from 15 down to 7
    // units from the centre, so the disc of radius 10 overlaps its foot and leaves no gap.
    p.translate(16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 100, 115));
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRect(QRectF(-3, -15, 6, 8));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 10, 10);
    p.setBrush(QColor(235, 240, 250));
    p.drawEllipse(QPointF(0, 0), 4, 4);
    return pixmap;
}

QPushButton* ImageButton(QWidget* Parent, const char* Name, const QPixmap& Image, const QString& Hint)
{
    auto* button = new QPushButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setIcon(QIcon(Image));
    button->setIconSize(QSize(ImageSize, ImageSize));
    button->setFixedSize(48, 48);
    button->setToolTip(Hint);
    // The button has no text, so the hint also serves as the name a screen reader speaks.
    button->setAccessibleName(Hint);
    return button;
}

void CentreOnScreen(QWidget* Window)
{
    // Falls back to the primary screen; with no screen at all the window stays where it is.
    const QScreen* screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Works on a copy of the frame's rectangle, since move() places a window by the corner of its
    // frame and not of its client area. The available geometry leaves out the task bar.
    QRect frame = Window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    Window->move(frame.topLeft());
}

} // namespace

// Builds the frame around the pages; the pages themselves are made later, in FormCreate. An empty
// ProgramFolder means the folder of the module.
TfmMain::TfmMain(const QString& ProgramFolder)
    : vcl::Form(nullptr), FProgramFolder(ProgramFolder.isEmpty() ? GetModuleFolder() : ProgramFolder),
      FPages(std::make_unique<TParamPages>())
{
    setObjectName(QStringLiteral("fmMain"));
    Controller()->MainForm = this;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTop = new QLabel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(41);
    pnlTop->setAlignment(Qt::AlignCenter);
    QFont bold = pnlTop->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    pnlTop->setFont(bold);
    layout->addWidget(pnlTop);

    // Every page lies in the same place; only the shown one takes room.
    pnlSite = new QWidget(this);
    pnlSite->setObjectName(QStringLiteral("pnlSite"));
    auto* site = new QGridLayout(pnlSite);
    site->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlSite, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(66);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(9, 9, 9, 9);
    btnHome = ImageButton(pnlBottom, "btnHome", HomePicture(), QStringLiteral("Вернуться в начало"));
    bottom->addWidget(btnHome);
    bottom->addStretch(1);
    // Between two buttons of one width, so it stays in the window's middle.
    pnlButtons = new QWidget(pnlBottom);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnPrev = new QPushButton(QStringLiteral("< Назад"), pnlButtons);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnNext = new QPushButton(QStringLiteral("Далее >"), pnlButtons);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    for (QPushButton* button : {btnPrev, btnNext}) {
        button->setMinimumSize(100, 32);
        buttons->addWidget(button);
    }
    bottom->addWidget(pnlButtons);
    bottom->addStretch(1);
    btnMenu = ImageButton(pnlBottom, "btnMenu", SettingsPicture(), QStringLiteral("Настройки драйвера"));
    bottom->addWidget(btnMenu);
    layout->addWidget(pnlBottom);

    vcl::Connect(btnNext, &QPushButton::clicked, this, &TfmMain::btnNextClick);
    vcl::Connect(btnPrev, &QPushButton::clicked, this, &TfmMain::btnPrevClick);
    vcl::Connect(btnHome, &QPushButton::clicked, this, &TfmMain::btnHomeClick);
    vcl::Connect(btnMenu, &QPushButton::clicked, this, &TfmMain::btnMenuClick);

    // The least room is the page cell's, not a fixed minimum of the window,
    // so the window's layout also grows the window to a page that needs more.
    site->setColumnMinimumWidth(0, ClientWidth);
    // The bars have fixed heights of 41 and 66, so the page cell gets at least 458 - 41 - 66 =
    // 351.
    site->setRowMinimumHeight(0, ClientHeight - pnlTop->height() - pnlBottom->height());
    resize(ClientWidth, ClientHeight);
    CentreOnScreen(this);
}

// The controller outlives the window, so its pointers into the window are cleared first. Each is
// cleared only if it still refers to this window or one of its pages, which leaves another
// window's values alone.
TfmMain::~TfmMain()
{
    if (Controller()->MainForm == this)
        Controller()->MainForm = nullptr;
    if (FPages->IndexOf(Controller()->CurrentPage) >= 0)
        Controller()->CurrentPage = nullptr;
    // A window freed without a close still stops what its pages run.
    if (!FPagesClosed)
        FPages->CloseEvent();
    // Comes after the pages were told of the close, here or in closeEvent, so what they run is
    // stopped before the driver object goes.
    FreeGlobalDriver();
    FPages.reset();
}

void TfmMain::FormCreate()
{
    // The wizard speaks Russian only; Qt's own buttons and menus too.
    vcl::UseQtTranslation(QStringLiteral("ru"));
    // Only the file's presence counts: it is never read.
    Controller()->N7Mode = QFileInfo::exists(FProgramFolder + QStringLiteral("N7.ini"));
    // Needs N7Mode to be set already, because the caption shows it.
    UpdateCaption();
    // No page is on screen yet, so the first ShowPageAt(0) is not mistaken for a page that stays
    // and does run the page's FormShow.
    FIndex = -1;
    RegisterPages();
    Controller()->CurrentPage = FPages->GetItem(0);
}

void TfmMain::UpdateCaption()
{
    QString caption = QStringLiteral("Zorvane ") + QString::fromStdString(GetModuleVersion()) + Bitness();
    if (Controller()->N7Mode)
        caption += QStringLiteral(" [N7]");
    setWindowTitle(caption);
}

// Position 0 has a special role: the start, Home and the fallbacks for a missing target lead
// there. Next finds its page by class and Back by the PrevPage link, so those moves do not depend
// on the other numbers.
void TfmMain::RegisterPages()
{
    // Each later page goes in its place; the index is its position.
    AddPage<TfmConnectDevice>();              // 0
    AddPage<TfmSearchDevice>();               // 1
    AddPage<TfmSelectWorkType>();             // 2
    AddPage<TfmSelectClientType>();           // 3
    AddPage<TfmEnterSerial>();                // 4
    AddPage<TfmOFDParams>();                  // 5
    AddPage<TfmUserParams>();                 // 6
    AddPage<TfmWorkMode>();                   // 7
    AddPage<TfmINN>();                        // 8
    AddPage<TfmFiscalizationBefore>();        // 9
    AddPage<TfmFiscalizationInfo>();          // 10
    AddPage<TfmSelectNetType>();              // 11
    AddPage<TfmEthernetParams>();             // 12
    AddPage<TfmRNDISParams>();                // 13
    AddPage<TfmWiFiParams>();                 // 14
    AddPage<TfmCheckRNDIS>();                 // 15
    AddPage<TfmOFDExchangeState>();           // 16
    AddPage<TfmFinalMessage>();               // 17
    AddPage<TfmSelectPortType>();             // 18
    AddPage<TfmTCPParams>();                  // 19
    AddPage<TfmCheckEthernet>();              // 20
    AddPage<TfmBeforeCloseFN>();              // 21
    AddPage<TfmFFD>();                        // 22
    AddPage<TfmCloseFN>();                    // 23
    AddPage<TfmKKTParamsN7>();                // 24
    AddPage<TfmOpenRegParamsN7>();            // 25
    AddPage<TFmCheckStatusBeforeCloseFN>();   // 26
    AddPage<TfmRegParamsN7>();                // 27
    AddPage<TfmCalculationStateReport>();     // 28
    AddPage<TFmCheckStatusBeforeRegistration>(); // 29
    AddPage<TFmCheckStatusBeforeReRegistration>(); // 30
}

void TfmMain::PlacePage(TParamPage* Page)
{
    Page->SetOwner(FPages.get());
    Page->setParent(pnlSite);
    // Qt shows child widgets together with their parent unless they were hidden explicitly.
    // Without this call every page would appear at once in the shared cell.
    Page->hide();
    static_cast<QGridLayout*>(pnlSite->layout())->addWidget(Page, 0, 0);
}

// Switches the window to the page at Index without touching CurrentPage, which the caller sets
// beforehand. The buttons are first enabled, then the page's FormShow may disable some, and
// ApplyPageHolds has the last word.
void TfmMain::ShowPageAt(int Index)
{
    // What the page holds and a missing driver object take these back below.
    EnableNext(true);
    EnablePrev(true);
    EnableHome(true);
    EnableSettings(true);
    // An index without a page leaves the old page on screen, with the four buttons enabled.
    TParamPage* page = FPages->GetItem(Index);
    if (!page)
        return;
    // A page that stays does not get FormShow again, so what the user typed in it is kept;
    // FormShow would refill the edits.
    if (Index == FIndex) {
        ApplyPageHolds(page, Index);
        return;
    }
    // Shown before its handler runs, so that FormShow works on a visible page and can set the
    // focus. The old page is hidden afterwards, in finish.
    page->show();
    // Whatever the show handler does, the page on screen is the only one
    // shown, its caption is above it and FIndex names it.
    const auto finish = [&] {
        pnlTop->setText(page->Caption());
        // FIndex still names the old page here, so it must not change before this lookup. On the
        // first call it is -1 and there is no page to hide.
        if (TParamPage* old = FPages->GetItem(FIndex))
            old->hide();
        FIndex = Index;
        ApplyPageHolds(page, Index);
    };
    try {
        page->FormShow();
    } catch (...) {
        // The error is passed on only after the switch is complete; otherwise two pages would stay
        // visible and FIndex would name the wrong one.
        finish();
        throw;
    }
    finish();
}

// Next and the settings button are only switched off here, so a button FormShow disabled stays
// disabled. Back is different: it is set outright from the index and PrevHeld, which overrides an
// EnablePrev call made in FormShow. A page that wants Back off must therefore report it through
// PrevHeld.
void TfmMain::ApplyPageHolds(const TParamPage* Page, int Index)
{
    if (Page->NextHeld())
        EnableNext(false);
    // The driver's dialog needs the driver object.
    if (!WizardDriver)
        EnableSettings(false);
    EnablePrev(Index != 0 && !Page->PrevHeld());
}

void TfmMain::Next()
{
    // btnNextClick does not look at the button, so the test here keeps a call from code from
    // passing a page that holds Next.
    if (btnNext->isEnabled())
        btnNextClick();
}

void TfmMain::Prev()
{
    if (btnPrev->isEnabled())
        btnPrevClick();
}

// Does not call the current page's own Home handler; btnHomeClick does that first. If page 0 is
// already on screen, its FormShow does not run again.
void TfmMain::Home()
{
    Controller()->NextPageClass = PageClass::TfmSelectWorkType;
    Controller()->CurrentPage = FPages->GetItem(0);
    ShowPageAt(0);
}

void TfmMain::EnableNext(bool AEnable)
{
    if (btnNext->isEnabled() != AEnable)
        btnNext->setEnabled(AEnable);
}

void TfmMain::EnablePrev(bool AEnable)
{
    if (btnPrev->isEnabled() != AEnable)
        btnPrev->setEnabled(AEnable);
}

void TfmMain::EnableHome(bool AEnable)
{
    btnHome->setEnabled(AEnable);
}

void TfmMain::EnableSettings(bool AEnable)
{
    btnMenu->setEnabled(AEnable);
}

// Lets the current page name its successor and goes there. For example, the INN page at index 8
// names TfmWorkMode, so page 7 is shown and its PrevPage becomes the INN page, to which Back then
// returns. If the page's Next raises, nothing after it runs and the same page stays current and
// visible.
void TfmMain::btnNextClick()
{
    TController& c = *Controller();
    TParamPage* old = c.CurrentPage;
    if (!old)
        return;
    // A page that names no next page stays, also when an earlier Back left
    // the class of the page ahead here.
    c.NextPageClass = old->PageClass();
    old->Next();
    TParamPage* page = FPages->PageByClass(c.NextPageClass);
    if (!page)
        page = FPages->GetItem(0);
    // Set before ShowPageAt, so the new page is already current while its FormShow runs. If
    // FormShow raises, the controller and the screen still agree.
    c.CurrentPage = page;
    // A page that stays keeps the page Back returns to.
    if (page != old)
        page->PrevPage = old;
    ShowPageAt(page->Index());
}

void TfmMain::btnPrevClick()
{
    TController& c = *Controller();
    TParamPage* current = c.CurrentPage;
    if (!current)
        return;
    // Runs before PrevPage is read, so the page can still change where Back leads, or stop the
    // move by raising.
    current->Prev();
    // Back follows the link left by Next, not the index minus one. A page without a link, or one
    // whose linked page has a negative index, goes back to page 0.
    const int index = current->PrevPage ? std::max(current->PrevPage->Index(), 0) : 0;
    c.CurrentPage = FPages->GetItem(index);
    ShowPageAt(index);
}

void TfmMain::btnHomeClick()
{
    // The page hears of it while it is still current; if its handler raises, the window stays on
    // that page.
    if (TParamPage* current = Controller()->CurrentPage)
        current->Home();
    Home();
}

void TfmMain::btnMenuClick()
{
    // The driver's own dialog; its result codes tell the wizard nothing.
    if (!WizardDriver)
        return;
    // Releases the register first, so the driver's dialog does not open over a connection the
    // wizard still holds.
    WizardDriver->Disconnect();
    WizardDriver->ShowProperties();
}

void TfmMain::showEvent(QShowEvent* event)
{
    vcl::Form::showEvent(event);
    // Not when the window comes back from the task bar.
    if (event->spontaneous())
        return;
    // ShowPageAt passes on errors from FormShow, and an exception must not travel through Qt's
    // event dispatch.
    vcl::Guard([this] {
        Controller()->NextPageClass = PageClass::TfmSelectWorkType;
        ShowPageAt(0);
    });
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    vcl::Form::closeEvent(event);
    // A refused close leaves the window in use, so the pages must not be told to stop.
    if (!event->isAccepted())
        return;
    // Set before the call, so the destructor does not tell the pages a second time, even if this
    // call raises.
    FPagesClosed = true;
    FPages->CloseEvent();
}

void TfmMain::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the default button, as in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (btnNext->isEnabled() && btnNext->isVisible())
            btnNext->click();
        // Accepted even when Next is disabled, so the base class does not act on an Enter the page
        // is holding back.
        event->accept();
        return;
    }
    vcl::Form::keyPressEvent(event);
}
