/*
 * Checks the About box and the dialog that asks for a computer name. Modal windows are answered by
 * ScriptedDialogs callbacks, which inspect or operate the window while it is open and supply its
 * result. The fixture frees the driver before and after each test, because the box shows different
 * text depending on whether a driver object exists. Web addresses end in TUrlCatcher and reach no
 * browser.
 */
#include "foundation/VersionInfo.h"
#include "foundation/untDriver.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "testprog/frame/BrowseFolderDlg.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/fmuAbout.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <memory>

namespace {

// Stands in for the desktop's default handler of web addresses.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its slot name, so Open must remain a slot, and the class needs the
    // moc include at the end of the file. Both schemes are registered process-wide and have to be
    // released with the object.
    TUrlCatcher()
    {
        QDesktopServices::setUrlHandler("https", this, "Open");
        QDesktopServices::setUrlHandler("http", this, "Open");
    }
    ~TUrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    QStringList Opened;
public slots:
    void Open(const QUrl& url) { Opened << url.toString(); }
};

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        FreeDriver();
    }
    void TearDown() override
    {
        FreeDriver();
    }
    vcl::Application& app = TestApplication(); // before the scripted dialogs
    RecordingReporter reporter;
    ScriptedDialogs dialogs;
};

struct TShown {
    QString Driver, Test, Caption;
};

// The labels are copied inside the callback because the box can be relied on only while it is
// modal. The cast is to a reference, so a window of another type throws instead of giving a null
// pointer.
TShown ShowAbout(ScriptedDialogs& dialogs)
{
    TShown shown;
    dialogs.AnswerModal([&](QWidget& box) {
        auto& about = dynamic_cast<TfmAbout&>(box);
        shown = {about.lblVersionDrv2->text(), about.lblVersionTest2->text(), about.windowTitle()};
        return int(vcl::mrOk);
    });
    ShowAboutBox(nullptr, "title", "text");
    return shown;
}

TEST_F(AboutBoxTest, ShowsTheDriversVersionAndTheProgramsOwn)
{
    // Guards the test itself: with equal versions, swapped labels would pass unnoticed. The call
    // to Driver() also provides the driver object that SetUp had freed.
    ASSERT_NE(Driver().DriverVersion(), QString::fromStdString(GetModuleVersion()));
    const TShown shown = ShowAbout(dialogs);
    EXPECT_EQ(shown.Driver, Driver().DriverVersion());
    EXPECT_EQ(shown.Test, QString::fromStdString(GetModuleVersion()));
    EXPECT_EQ(shown.Caption, "О программе");
    EXPECT_EQ(dialogs.Transcript, QStringList({"modal fmAbout -> 1"}));
}

TEST_F(AboutBoxTest, WithoutADriverObjectNoneIsCreated)
{
    const TShown shown = ShowAbout(dialogs);
    EXPECT_EQ(shown.Driver, "драйвер не загружен");
    // Checked after the box was shown, since asking for the version must not create a driver as a
    // side effect.
    EXPECT_FALSE(DriverExists());
}

TEST_F(AboutBoxTest, WebAddressOpensWithTheDefaultHandler)
{
    TUrlCatcher catcher;
    std::unique_ptr<TfmAbout> box(vcl::CreateForm<TfmAbout>());
    EXPECT_TRUE(box->lblURL->text().contains("https://kelvo.example/"));
    box->OpenWebAddress();
    EXPECT_EQ(catcher.Opened, QStringList({"https://kelvo.example/"}));

    {
        // The address holds characters that are special in markup, so the label must not contain
        // <c> as it stands, while the opened address carries it percent-encoded.
        ScopedEnv address("KELVO_ABOUTURL", "https://tools.example/a?b=<c>");
        std::unique_ptr<TfmAbout> configured(vcl::CreateForm<TfmAbout>());
        EXPECT_FALSE(configured->lblURL->text().contains("<c>"));
        configured->OpenWebAddress();
        ASSERT_EQ(catcher.Opened.size(), 2);
        EXPECT_EQ(catcher.Opened.at(1), "https://tools.example/a?b=%3Cc%3E");
    }
    // Only web addresses are opened.
    ScopedEnv address("KELVO_ABOUTURL", "file:///etc/passwd");
    // The box was created while the default address was in force, yet it refuses the new one, so
    // the variable is read again on each opening. The count of 2 confirms that nothing was passed
    // to a handler.
    EXPECT_THROW(box->OpenWebAddress(), Exception);
    EXPECT_EQ(catcher.Opened.size(), 2);
}

TEST_F(AboutBoxTest, BrowseComputerTakesAHostName)
{
    QString name = "old-host";
    dialogs.AnswerModal([](QWidget& form) {
        auto& dlg = dynamic_cast<TBrowseFolderDlg&>(form);
        EXPECT_EQ(dlg.edtName->text(), "old-host");
        EXPECT_EQ(dlg.lblPrompt->text(), "Укажите имя компьютера");
        // The last argument of BrowseComputer decides whether the help button appears: 0 hides it
        // and 1 shows it.
        EXPECT_FALSE(dlg.btnHelp->isVisibleTo(&dlg));
        return int(vcl::mrCancel);
    });
    EXPECT_FALSE(BrowseComputer(nullptr, name, "Укажите имя компьютера", 0));
    // A cancelled dialog leaves the caller's name untouched.
    EXPECT_EQ(name, "old-host");

    dialogs.AnswerModal([](QWidget& form) {
        auto& dlg = dynamic_cast<TBrowseFolderDlg&>(form);
        EXPECT_TRUE(dlg.btnHelp->isVisibleTo(&dlg));
        dlg.btnHelp->click(); // does nothing
        EXPECT_EQ(dlg.GetModalResult(), vcl::mrNone);
        // A blank inside the name disables OK, whereas blanks around it are accepted and trimmed
        // from the result.
        dlg.edtName->setText("two words");
        EXPECT_FALSE(dlg.btnOK->isEnabled());
        dlg.edtName->setText("  print-server.local ");
        EXPECT_TRUE(dlg.btnOK->isEnabled());
        dlg.btnOK->click();
        // Passes on the result that the click on OK set, so the test depends on the button working
        // and not on a fixed answer.
        return dlg.GetModalResult();
    });
    EXPECT_TRUE(BrowseComputer(nullptr, name, "Укажите имя компьютера", 1));
    EXPECT_EQ(name, "print-server.local");
}

} // namespace

#include "AboutBoxTest.moc"
