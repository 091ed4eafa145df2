#pragma once
// Pages, the list that owns them, the notifier that ties every page action
// to the main window's status panel, and the page action scope.
//
// A page handler that talks to the driver starts with the action scope:
//
//   void TfmReports::btnXReportClick()
//   {
//       TPageAction action(this);   // start notice, buttons off
//       Check(Driver().PrintReportWithoutCleaning());
//   }                               // stop notice, buttons on, on every way out
//
// Steps that must follow the re-enabling (a stop button switched off again)
// go into a scope guard declared before the action, so it runs after it.

#include "testprog/frame/BaseForm.h"
#include "testprog/frame/DriverSession.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QPushButton;
class TPages;

enum TChangeType { ctStart, ctStop };

class TPageNotifier;
using TPageNotifyEvent = std::function<void(TPageNotifier* Sender, TChangeType ChangeType)>;

class TPageNotifier {
public:
    TPageNotifyEvent OnChange;
    // Calls OnChange when a handler is attached; its errors go to the caller.
    void DoChange(TChangeType ChangeType);
};

// The one notifier of the process, made on the first call.
TPageNotifier* PageNotifier();

class TPage : public TBaseForm {
    Q_OBJECT
public:
    explicit TPage(QWidget* AOwner = nullptr);
    ~TPage() override;

    // First the notifier (ctStart for False, ctStop for True), then every
    // button: False disables it, remembering the focused one; True enables
    // it, whatever its state before, and gives the remembered one the focus.
    void EnableButtons(bool Value) override;

    // Once on every page, after all pages exist.
    virtual void Initialize() {}
    // The page becomes the visible one: refresh the controls from the driver.
    virtual void UpdatePage() {}
    // The page is about to be left: store the controls into the driver.
    virtual void UpdateObject() {}
    virtual bool LoadDefaults() { return false; }

    // A non-zero result code ends the action silently (EAbort); the status
    // panel shows the code when the buttons come back.
    static void Check(int ResultCode);

    // Leaves the current list, then enters Pages (when not nullptr).
    void SetOwner(TPages* Pages);
    // The position in the list; -1 when in none.
    int Index() const;

protected:
    // Translates the page into the current language, then its own creation
    // handler runs.
    void DoCreate() override;

    // The button that had the focus when the buttons were last disabled.
    QPointer<QPushButton> FButton;
    // The list the page is entered in; nullptr when in none.
    TPages* FOwner = nullptr;

private:
    friend class TPages;
};

// A page class as a value: makes a page of that class with its creation steps.
using TPageClass = TPage* (*)(QWidget* AOwner);
template <class T>
TPage* CreatePageOf(QWidget* AOwner)
{
    return vcl::CreateForm<T>(AOwner);
}
template <class T>
inline constexpr TPageClass PageClass = &CreatePageOf<T>;

// The ordered list of pages; it owns them. The inner list exists only while
// it holds a page.
class TPages {
public:
    TPages() = default;
    // Frees every page, first to last.
    ~TPages();
    TPages(const TPages&) = delete;
    TPages& operator=(const TPages&) = delete;

    int Count() const;
    // Raises ERangeError for an index outside 0..Count-1.
    TPage* GetItem(int Index) const;
    int GetItemIndex(const TPage* Page) const;
    // Appends Page (taking it out of any list it is in first).
    void InsertItem(TPage* Page);
    void RemoveItem(TPage* Page);
    bool ValidIndex(int Index) const;
    bool HasList() const { return FList != nullptr; }

    // The first page in list order that is a T or derives from it.
    template <class T>
    T* PageByClass() const
    {
        for (int i = 0; i < Count(); ++i)
            if (auto* page = dynamic_cast<T*>(GetItem(i)))
                return page;
        return nullptr;
    }

private:
    std::unique_ptr<QList<TPage*>> FList;
};

// The page action road as a scope: the constructor disables the form's
// buttons (after the start notice), the destructor enables them again (after
// the stop notice) on every way out, before an error that passes is shown.
// While the driver object exists the scope holds its session lock from
// before the start notice to after the stop notice, so the handler's
// sequence and the status panel's reads of its result never interleave
// with a worker's calls.
class TPageAction {
public:
    explicit TPageAction(TBaseForm* Form);
    ~TPageAction();
    TPageAction(const TPageAction&) = delete;
    TPageAction& operator=(const TPageAction&) = delete;

    // For a worker page: the scope leaves the buttons disabled; the page
    // calls EnableButtons(true) in its completion step. The session lock is
    // still held to the end of the scope.
    void Release();
    // The form whose buttons the scope gives back; nullptr once released.
    TBaseForm* Form() const { return FForm; }

private:
    TDriverSession FSession;
    QPointer<TBaseForm> FForm;
};
