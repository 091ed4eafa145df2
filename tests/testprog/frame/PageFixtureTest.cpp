/*
 * Exercises the PageTest fixture against a small probe page, so that its helpers are checked apart
 * from the real pages. The tests set controls by object name, click or select, and then compare
 * what the scripted driver, the memo, the error list and the start and stop notices recorded. A
 * click runs btnBeepClick, which sends the password, beeps once or twice and ends early when a
 * result code is not zero or the password does not parse.
 */
#include "tests/support/PageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A page written on the framework the way every page is: a handler with the
// action scope, driver inputs from controls, Check, outputs to the memo.
class TfmBeepProbe : public TPage {
public:
    explicit TfmBeepProbe(QWidget* owner = nullptr) : TPage(owner)
    {
        // Has to come before the first Add, which puts its control into layout(); that is null
        // until this layout is installed on the page.
        auto* layout = new QVBoxLayout(this);
        edtPassword = Add<QLineEdit>("edtPassword");
        edtPassword->setText("30");
        chbTwice = Add<QCheckBox>("chbTwice");
        cbMode = Add<QComboBox>("cbMode");
        cbMode->addItems({"один", "два"});
        btnBeep = Add<QPushButton>("btnBeep");
        btnBeep->setText(N_("Гудок"));
        Memo = Add<QPlainTextEdit>("Memo");
        (void)layout;
        vcl::Connect(btnBeep, &QPushButton::clicked, this, &TfmBeepProbe::btnBeepClick);
        vcl::Connect(cbMode, &QComboBox::activated, this, [this](int index) { Memo->appendPlainText(QString::number(index)); });
    }
    void Initialize() override { Driver().setPassword(1); }

    QLineEdit* edtPassword;
    QCheckBox* chbTwice;
    QComboBox* cbMode;
    QPushButton* btnBeep;
    QPlainTextEdit* Memo;

private:
    template <class W>
    W* Add(const char* name)
    {
        auto* w = new W(this);
        w->setObjectName(name);
        layout()->addWidget(w);
        return w;
    }
    void btnBeepClick()
    {
        TPageAction action(this);
        Memo->clear();
        Driver().setPassword(StrToInt(edtPassword->text()));
        Check(Driver().Beep());
        if (chbTwice->isChecked())
            Check(Driver().Beep());
        Memo->appendPlainText(Driver().ResultCodeDescription());
    }
};

class PageFixtureTest : public PageTest<TfmBeepProbe> {};

TEST_F(PageFixtureTest, ActionRunsOnTheScriptedDriver)
{
    SetText("edtPassword", "30");
    SetChecked("chbTwice", true);
    Click("btnBeep");
    EXPECT_EQ(Transcript(), Lines({"put Password=30", "call Beep -> 0", "call Beep -> 0"}));
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
    EXPECT_EQ(Memo().size(), 1);
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(Control<QPushButton>("btnBeep")->isEnabled());
}

TEST_F(PageFixtureTest, ResultCodeEndsTheActionWithoutAMessage)
{
    SetChecked("chbTwice", true);
    // With 5 from the first Beep, Check leaves the handler, so neither the second Beep nor the
    // memo line follows.
    Script().Results("Beep", {5});
    Click("btnBeep");
    EXPECT_EQ(Transcript(), Lines({"put Password=30", "call Beep -> 5"}));
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(Dialogs().Transcript.isEmpty());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(PageFixtureTest, InputErrorIsShownOnceAndTheDriverIsNotCalled)
{
    // StrToInt fails on the letter before setPassword is reached, so even the "put Password" line
    // is absent from the transcript.
    SetText("edtPassword", "12a");
    Click("btnBeep");
    EXPECT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Transcript().empty());
    EXPECT_TRUE(Control<QPushButton>("btnBeep")->isEnabled());
}

TEST_F(PageFixtureTest, ComboChoiceFiresLikeTheUsersAndDisabledButtonsRefuseClicks)
{
    // The page listens to activated, which Qt does not emit for a change made by setCurrentIndex
    // alone. The second item has index 1, hence the memo text.
    Select("cbMode", "два");
    EXPECT_EQ(Memo(), QStringList{"1"});
    Control<QPushButton>("btnBeep")->setEnabled(false);
    EXPECT_THROW(Click("btnBeep"), std::runtime_error);
    EXPECT_EQ(Text("btnBeep"), "Гудок");
}

} // namespace
