#pragma once
// The wizard's main window: one page at a time in pnlSite, its caption in
// pnlTop, and below them Home, Back, Next and the driver's settings.
// Every page is made at the start and found by its class; the controller
// carries the state from page to page.

#include "platform/vcl/Form.h"
#include "wizard/ParamPage.h"

#include <QString>

#include <memory>

class QLabel;
class QPushButton;

class TfmMain : public vcl::Form {
    Q_OBJECT
public:
    // ProgramFolder (with its trailing delimiter): where "N7.ini" turns the
    // N7 customer mode on; the program's own folder unless a test says.
    explicit TfmMain(const QString& ProgramFolder = QString());
    // Tells every page of the close when the window was never closed, then
    // frees the driver object and the pages.
    ~TfmMain() override;

    // Runs the Next (Back) button's handler when that button is enabled.
    void Next();
    void Prev();
    // The work-type page is the next one; page 0 is shown (and current).
    void Home();
    void EnableNext(bool AEnable);
    void EnablePrev(bool AEnable);
    void EnableHome(bool AEnable);
    void EnableSettings(bool AEnable);

    // Shows the page at Index; see the enable rules in the source. An error
    // of the page's show handler comes out after the switch is complete.
    void ShowPageAt(int Index);

    TParamPages* Pages() const { return FPages.get(); }
    // The index of the page shown; -1 before the first one.
    int PageIndex() const { return FIndex; }

    QLabel* pnlTop;
    QWidget* pnlSite;
    QWidget* pnlBottom;
    QPushButton* btnHome;
    QWidget* pnlButtons;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnMenu;

protected:
    void FormCreate() override;
    // Makes the pages in their fixed order; page 0 becomes current.
    virtual void RegisterPages();
    // Makes a page of T and enters it last.
    template <class T>
    T* AddPage()
    {
        T* page = vcl::CreateForm<T>();
        PlacePage(page);
        return page;
    }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PlacePage(TParamPage* Page);
    void UpdateCaption();
    // Whether the page shown lets Back and Next be used, whatever enabled them.
    void ApplyPageHolds(const TParamPage* Page, int Index);
    void btnNextClick();
    void btnPrevClick();
    void btnHomeClick();
    void btnMenuClick();

    QString FProgramFolder;
    std::unique_ptr<TParamPages> FPages;
    int FIndex = -1;
    bool FPagesClosed = false;
};
