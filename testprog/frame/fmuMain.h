#pragma once
// The test program's main window: the page groups listed on the left, the
// selected group's pages on tabs at the right, and under them the status
// panel that shows the last driver exchange, next to the password field.

#include "testprog/frame/BaseForm.h"
#include "testprog/frame/untPages.h"

#include <QClipboard>
#include <QList>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class TfmTabbedPage;

class TfmMain : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmMain(QWidget* AOwner = nullptr);
    // Saves the settings (when they were loaded completely), frees every
    // page and group, then the shared driver object.
    ~TfmMain() override;

    // A group: its container in pnlSite (hidden) and its line in the list.
    TfmTabbedPage* AddTabbedPage(const QString& Caption);
    // A page of PageClass on a new tab of Container; nothing for nullptr.
    void AddTabItem(TfmTabbedPage* Container, TPageClass PageClass);
    void InitializePages();
    // Stores the group left, refreshes and shows Page.
    void ShowPage(TPage* Page);
    // The list may grow until the shown group keeps its minimum width.
    void UpdateListBox();
    // A list width the splitter may give: at most 200 pixels.
    static bool SplitterCanResize(int NewSize);
    // The active tab of the selected group; 0 when there is none.
    int GetTabIndex() const;
    // Selects tab Value of the selected group when it has that tab.
    void SetTab(int Value);

    // The page notifier's handler: empties the status panel when an action
    // starts, fills it from the driver when it ends. Errors are ignored.
    void PagesChanged(TPageNotifier* Sender, TChangeType ChangeType);
    // The caption with the driver's connection.
    void UpdateCaption();
    // The caption without the connection: name, version, bitness.
    QString GetDefCaption() const;
    void UpdateLanguage();
    void ShowRestartMessage();

    void LoadParams();
    void SaveParams();
    // Whether LoadParams read the store to its end (only then is it saved).
    bool ParamsLoaded() const { return FParamsLoaded; }

    TPage* CurrentPage() const { return FPage; }
    TPages* Pages() const { return FPages.get(); }
    // The group container of a list line; nullptr when there is none.
    TfmTabbedPage* GroupAt(int Row) const;

    // The paste into the password field: refused with a message when the
    // clipboard's text is longer than 1024 characters or not an integer.
    void PastePassword(QClipboard::Mode Mode = QClipboard::Clipboard);
    // The password field's context menu, its paste checked.
    QMenu* CreatePasswordMenu();

    QMenuBar* MainMenu;
    QAction* miShowProperties;
    QAction* miExit;
    QAction* miRussian;
    QAction* miEnglish;
    QAction* miAbout;

    QWidget* pnlTop;
    QLabel* imgPicture;
    QWidget* pnlMain;
    QListWidget* ListBox;
    QSplitter* Splitter;
    QWidget* pnlSite;
    QWidget* pnlInfo;
    QLineEdit* edtResult;
    QLineEdit* edtInput;
    QLineEdit* edtOutput;
    QLineEdit* edtTime;
    QLineEdit* edtOperator;
    QLineEdit* edtPassword;
    QPushButton* btnProperties;
    QPushButton* btnClose;

protected:
    void FormCreate() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreatePages();
    void FitListToCaptions();
    void ListBoxClick();
    void SplitterMoved();
    void SelectListRow(int Row);
    void PasswordEvent(QEvent* event, bool& handled);
    void PasswordChange();
    void PasswordExit();
    void ShowDriverPassword();
    void ChooseLanguage(const QString& Language);
    void TickLanguage(bool English);
    void btnPropertiesClick();
    void miAboutClick();

    // The group shown in pnlSite; nullptr until the first one is shown.
    TPage* FPage = nullptr;
    // Owns every group container and page, in registry order.
    std::unique_ptr<TPages> FPages;
    // The groups, one a list line.
    QList<QPointer<TfmTabbedPage>> FGroups;
    // When the current action started (milliseconds of a steady clock).
    qint64 FTickCount = 0;
    bool FParamsLoaded = false;
    bool FNotifierAttached = false;
    bool FEnglishTicked = false;
    // The list width the splitter last gave.
    int FListWidth = 0;
    int FListFit = 0; // the width that shows every group caption whole
};
