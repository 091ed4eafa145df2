#pragma once
// The wizard's pages: the page base, the reference to a page class and the
// list of the pages the main window shows one at a time.
//
// A page class is named by its class name, so a page can lead to a page
// whose class is not entered (yet): the look-up then finds nothing and the
// shell falls back to page 0. Every page class carries Q_OBJECT, so the
// look-up honours derivation through Qt's meta-object.

#include "platform/vcl/Form.h"

#include <QString>

#include <cstring>
#include <memory>
#include <vector>

class QLabel;
class TParamPages;

// The class of a page, or none (no name).
class TParamPageClass {
public:
    constexpr TParamPageClass() = default;
    constexpr explicit TParamPageClass(const char* ClassName) : FName(ClassName) {}

    // The class of T, which must carry Q_OBJECT.
    template <class T>
    static TParamPageClass Of()
    {
        return TParamPageClass(T::staticMetaObject.className());
    }

    const char* Name() const { return FName; }
    bool IsNone() const { return !FName; }
    bool operator==(const TParamPageClass& Other) const
    {
        return FName == Other.FName || (FName && Other.FName && std::strcmp(FName, Other.FName) == 0);
    }

private:
    const char* FName = nullptr;
};

class TParamPage : public vcl::Form {
    Q_OBJECT
public:
    // Pages have no component owner: the page list frees them.
    TParamPage();
    // Leaves its list first.
    ~TParamPage() override;

    // The page from which the user last reached this page with Next: the
    // target of Back. Null until set.
    TParamPage* PrevPage = nullptr;

    // The class of this page (its most derived one).
    TParamPageClass PageClass() const;
    // An instance of AClass or of a class derived from it.
    bool InheritsFrom(TParamPageClass AClass) const;

    // The caption the main window shows above the page.
    QString Caption() const { return windowTitle(); }

    virtual QString Info() const { return {}; }
    // Called on every page when the main window closes.
    virtual void CloseEvent() {}
    // Validates the page, stores its values in the controller and names the
    // next page's class there; refuses by raising.
    virtual void Next() {}
    // Called on the page that Back leaves.
    virtual void Prev() {}
    virtual void UpdatePage() {}
    virtual void SetDefaults() {}
    virtual void UpdateObject() {}
    // Called on the page that Home leaves.
    virtual void Home() {}
    // The page's show handler: the shell runs it (inside the guard of the
    // action that shows the page) each time the page becomes the shown one.
    virtual void FormShow() {}

    // While held, the shell leaves Next (or Back) disabled whenever this
    // page is the shown one, whatever else enables it; a page holds Back
    // after an irreversible step so that Back then Next cannot repeat it.
    bool NextHeld() const { return FNextHeld; }
    bool PrevHeld() const { return FPrevHeld; }

    // Leaves the list the page is in, then enters Pages (when not null).
    void SetOwner(TParamPages* Pages);
    TParamPages* Owner() const { return FOwner; }
    // The position in its list; -1 when in none.
    int Index() const;

protected:
    // The label's text in that colour (red for a fault, as the pages show).
    static void SetFontColor(QLabel* Label, Qt::GlobalColor Color);
    void HoldNext(bool Held);
    void HoldPrev(bool Held);

private:
    TParamPages* FOwner = nullptr;
    bool FNextHeld = false;
    bool FPrevHeld = false;
};

// The ordered pages; the list owns them and frees them first to last.
class TParamPages {
public:
    TParamPages() = default;
    ~TParamPages();
    TParamPages(const TParamPages&) = delete;
    TParamPages& operator=(const TParamPages&) = delete;

    int Count() const;
    // The page at Index (0-based); null outside the list.
    TParamPage* GetItem(int Index) const;
    // The first page that is an instance of AClass or of a class derived
    // from it; null when none.
    TParamPage* PageByClass(TParamPageClass AClass) const;
    // The index of the first page whose Tag is ATag; -1 when none.
    int PageIndexByTag(int ATag) const;
    int IndexOf(const TParamPage* Page) const;

    // That operation on every page, in list order. CloseEvent reaches every
    // page: an error of one is shown and the next page still hears of it.
    void CloseEvent();
    void UpdatePage();
    void UpdateObject();

private:
    friend class TParamPage;
    void Insert(TParamPage* Page);
    void Remove(TParamPage* Page);

    // Exists only while at least one page is entered.
    std::unique_ptr<std::vector<TParamPage*>> FList;
};
