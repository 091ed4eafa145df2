/*
 * Keeps the wizard's page list and each page's link to it in step. SetOwner is the way in and out:
 * it calls the list's private Insert and Remove and sets FOwner, and the page destructor uses it
 * too, so a deleted page takes itself off the list. Classes are compared by name through Qt's
 * meta-object, which lets a derived page answer for its base.
 */
#include "wizard/ParamPage.h"

#include "platform/vcl/Guard.h"
#include "platform/vcl/Tag.h"

#include <QLabel>
#include <QMetaObject>

#include <algorithm>

TParamPage::TParamPage() : vcl::Form(nullptr) {}

TParamPage::~TParamPage()
{
    SetOwner(nullptr);
}

TParamPageClass TParamPage::PageClass() const
{
    return TParamPageClass(metaObject()->className());
}

bool TParamPage::InheritsFrom(TParamPageClass AClass) const
{
    return !AClass.IsNone() && inherits(AClass.Name());
}

void TParamPage::SetOwner(TParamPages* Pages)
{
    // Leaving first also covers entering the same list again: the page moves to its end instead of
    // standing in it twice.
    if (FOwner)
        FOwner->Remove(this);
    FOwner = nullptr;
    if (Pages) {
        Pages->Insert(this);
        FOwner = Pages;
    }
}

int TParamPage::Index() const
{
    return FOwner ? FOwner->IndexOf(this) : -1;
}

void TParamPage::HoldNext(bool Held)
{
    FNextHeld = Held;
}

void TParamPage::HoldPrev(bool Held)
{
    FPrevHeld = Held;
}

TParamPages::~TParamPages()
{
    // Each deleted page removes itself through its destructor, so the next one moves to index 0
    // and Count falls to 0. Counting an index up instead would skip pages.
    while (Count() > 0)
        delete GetItem(0);
}

int TParamPages::Count() const
{
    return FList ? int(FList->size()) : 0;
}

TParamPage* TParamPages::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return (*FList)[size_t(Index)];
}

TParamPage* TParamPages::PageByClass(TParamPageClass AClass) const
{
    // Order decides: a derived page standing earlier is returned ahead of an exact match. A class
    // reference without a name matches no page.
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->InheritsFrom(AClass))
            return GetItem(i);
    return nullptr;
}

int TParamPages::PageIndexByTag(int ATag) const
{
    for (int i = 0; i < Count(); ++i)
        if (vcl::Tag(GetItem(i)) == ATag)
            return i;
    return -1;
}

int TParamPages::IndexOf(const TParamPage* Page) const
{
    if (!FList)
        return -1;
    const auto found = std::find(FList->begin(), FList->end(), Page);
    return found == FList->end() ? -1 : int(found - FList->begin());
}

void TParamPages::CloseEvent()
{
    // One page's failure must not keep the pages after it (a search that
    // stops its workers) from hearing of the close.
    for (int i = 0; i < Count(); ++i)
        vcl::Guard([&] { GetItem(i)->CloseEvent(); });
}

void TParamPages::UpdatePage()
{
    // Unguarded, unlike CloseEvent: an error raised by one page ends the walk and reaches the
    // caller.
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->UpdatePage();
}

void TParamPages::UpdateObject()
{
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->UpdateObject();
}

void TParamPages::Insert(TParamPage* Page)
{
    if (!FList)
        FList = std::make_unique<std::vector<TParamPage*>>();
    FList->push_back(Page);
}

void TParamPages::Remove(TParamPage* Page)
{
    if (!FList)
        return;
    // std::remove moves the kept pages forward in their order and erase cuts off the tail; a page
    // that is not listed changes nothing.
    FList->erase(std::remove(FList->begin(), FList->end(), Page), FList->end());
    if (FList->empty())
        FList.reset();
}

void TParamPage::SetFontColor(QLabel* Label, Qt::GlobalColor Color)
{
    // Works on a copy of the label's palette, so its other colours stay as they were.
    QPalette palette = Label->palette();
    palette.setColor(QPalette::WindowText, Color);
    Label->setPalette(palette);
}
