/*
 * Keeps pages in an owning, ordered list and brackets each page action with notices and a button
 * lock. TPageAction drives EnableButtons, which reports through the shared notifier before
 * touching the buttons. A page and its list point at each other, so entering and leaving go
 * through InsertItem and RemoveItem, which change both sides together.
 */
#include "testprog/frame/untPages.h"

#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExceptionReporter.h"
#include "testprog/frame/LangUtils.h"

#include <QPushButton>

#include <exception>
#include <string>

void TPageNotifier::DoChange(TChangeType ChangeType)
{
    if (OnChange)
        OnChange(this, ChangeType);
}

TPageNotifier* PageNotifier()
{
    static std::unique_ptr<TPageNotifier> notifier;
    if (!notifier)
        notifier = std::make_unique<TPageNotifier>();
    return notifier.get();
}

TPage::TPage(QWidget* AOwner) : TBaseForm(AOwner) {}

TPage::~TPage()
{
    SetOwner(nullptr);
}

void TPage::DoCreate()
{
    UseLanguage(GetLanguage());
    TranslateComponent(this);
    TBaseForm::DoCreate();
}

void TPage::EnableButtons(bool Value)
{
    // A failed stop notice must not leave the page without its buttons.
    std::exception_ptr notifyError;
    try {
        PageNotifier()->DoChange(Value ? ctStop : ctStart);
    } catch (...) {
        // No button has been disabled yet, so a refused start leaves the page usable.
        if (!Value)
            throw;
        notifyError = std::current_exception();
    }
    // Read before the loop, because disabling the focused button makes Qt move the focus
    // elsewhere.
    const QWidget* focused = window()->focusWidget();
    for (QPushButton* button : vcl::Buttons(this)) {
        if (Value) {
            button->setEnabled(true);
            if (button == FButton && vcl::CanFocus(button))
                button->setFocus();
        } else {
            if (button == focused)
                FButton = button;
            button->setEnabled(false);
        }
    }
    if (notifyError)
        std::rethrow_exception(notifyError);
}

void TPage::Check(int ResultCode)
{
    TDriver::Check(ResultCode);
}

void TPage::SetOwner(TPages* Pages)
{
    if (FOwner)
        FOwner->RemoveItem(this);
    if (Pages)
        Pages->InsertItem(this);
}

int TPage::Index() const
{
    return FOwner ? FOwner->GetItemIndex(this) : -1;
}

TPages::~TPages()
{
    // Ends because removing the last page resets FList; the pointer is tested afresh on each pass.
    while (FList)
        delete FList->constFirst(); // the page leaves the list in its destructor
}

int TPages::Count() const
{
    return FList ? int(FList->size()) : 0;
}

TPage* TPages::GetItem(int Index) const
{
    // With three pages, 0 to 2 pass while -1 and 3 raise; without a list Count is 0, so every
    // index raises.
    if (!ValidIndex(Index))
        throw ERangeError("List index out of bounds (" + std::to_string(Index) + ")");
    return FList->at(Index);
}

int TPages::GetItemIndex(const TPage* Page) const
{
    return FList ? int(FList->indexOf(Page)) : -1;
}

void TPages::InsertItem(TPage* Page)
{
    // A page is in one list at most, once.
    if (Page->FOwner)
        Page->FOwner->RemoveItem(Page);
    if (!FList)
        FList = std::make_unique<QList<TPage*>>();
    FList->append(Page);
    Page->FOwner = this;
}

void TPages::RemoveItem(TPage* Page)
{
    if (Page->FOwner == this)
        Page->FOwner = nullptr;
    if (!FList)
        return;
    FList->removeOne(Page);
    if (FList->isEmpty())
        FList.reset();
}

bool TPages::ValidIndex(int Index) const
{
    return Index >= 0 && Index < Count();
}

// FSession is declared before FForm, so the lock is taken first and released only after the
// destructor body has run.
TPageAction::TPageAction(TBaseForm* Form) : FSession(TDriverSession::ExistingDriver()), FForm(Form)
{
    Form->EnableButtons(false);
}

TPageAction::~TPageAction()
{
    // Null after Release, and also when the form was destroyed during the action, since FForm is a
    // QPointer.
    if (!FForm)
        return;
    try {
        FForm->EnableButtons(true);
    } catch (...) {
        // An exception leaving a destructor would terminate the program, so it is reported here.
        vcl::HandleException();
    }
}

void TPageAction::Release()
{
    FForm = nullptr;
}
