// The work-mode page and the wizard's reason-code dialog on the scripted
// driver.

#include "platform/rtl/Exception.h"
#include "platform/vcl/Guard.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/fmuReasonCodes.h"
#include "wizard/fmuWorkMode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <map>
#include <utility>

namespace {

// Drives the work-mode page through a scripted cash register and checks which boxes it enables,
// which sets it shows and what Next stores. Fresh resets the registration record, ShowPage makes
// the page load from that record or from the scripted register, and PressNext returns the error
// that the press added, if there was one. The record in Controller()->RegParams is shared by the
// test and the page, so a test fills it after Fresh and before ShowPage. Answers to modal dialogs
// and questions are queued before the click that opens them. The reason-code dialog is also tested
// on its own, as a mask of check boxes.
class WorkModeTest : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        // Tables 18, 19, 24; no cash core, model 0. The register's sets.
        Script().OnCall("ReadModelParamValue", [](ScriptedDriver& d) {
            // Parameter 72 leads to table 18, whose cells 16 and 21 are in Cells, and 75 leads to
            // table 24, whose cell 1 is there. Table 19 has no cells, so reading it gives 93.
            const std::map<int, int> values {{72, 18}, {73, 19}, {75, 24}};
            auto it = values.find(d.Int("ModelParamNumber"));
            if (it == values.end())
                return 87;
            d.Set("ModelParamValue", it->second);
            return 0;
        });
        Script().OnCall("ReadTable", [this](ScriptedDriver& d) {
            auto it = Cells.find({d.Int("TableNumber"), d.Int("FieldNumber")});
            if (it == Cells.end())
                return 93;
            // A cell is put both as a string and as an integer. atoi gives 0 for text, so "AUTO-7"
            // is of use as a string only, while "129" reads the same both ways.
            d.Set("ValueOfFieldString", it->second).Set("ValueOfFieldInteger", std::atoi(it->second.c_str()));
            return 0;
        });
        // 0x21 is bits 0 and 5 of the work modes and 0x04 is bit 2 of the tax systems. The tests
        // below expect the boxes with these numbers to be ticked.
        Script().Set("WorkMode", 0x21).Set("TaxType", 0x04).Set("UModel", 0);
    }
    // Shows the page afresh (the client-type page, which reads nothing, in
    // between).
    void ShowPage()
    {
        // Changing to another page first makes the second step a real page change, so the
        // work-mode page loads again from the record as the test has just set it.
        for (TParamPageClass page : {PageClass::TfmSelectClientType, PageClass::TfmWorkMode}) {
            const int index = IndexOf(page);
            // A fatal assertion leaves ShowPage but not the test that called it.
            ASSERT_GE(index, 0);
            Controller()->CurrentPage = Window().Pages()->GetItem(index);
            vcl::Guard([&] { Window().ShowPageAt(index); });
        }
    }
    TfmWorkMode& Page() { return *static_cast<TfmWorkMode*>(Shown()); }
    TRegParams& R() { return Controller()->RegParams; }
    bool Checked(const QString& name) { return Control<QCheckBox>(name)->isChecked(); }
    void Tick(const QString& name, bool on = true) { Control<QCheckBox>(name)->setChecked(on); }
    std::string PressNext()
    {
        // The size before the press tells a new error from one left by an earlier step. An empty
        // result means that this press added none.
        const qsizetype before = Errors().size();
        Next();
        return Errors().size() > before ? Errors().back().toStdString() : std::string();
    }
    // A run that has chosen nothing yet.
    void Fresh(bool firstTime, int ffd)
    {
        // The clearing comes first, as it would otherwise undo the two values set below. Sets that
        // a test does not fill afterwards stay NotChosen. FFD 2 is used here for FFD 1.05 and 4
        // for FFD 1.2.
        Controller()->ClearRegParams();
        R().FirstTime = firstTime;
        R().FFD = ffd;
    }

    // Keys are table and field. In 18/16 the value 5 is agent bits 0 and 2, in 18/21 the value 129
    // is extended mode bits 0 and 7, and 24/1 is the automat number. A test may erase a cell to
    // make its read fail with 93.
    std::map<std::pair<int, int>, std::string> Cells {{{18, 16}, "5"}, {{18, 21}, "129"}, {{24, 1}, "AUTO-7"}};
};

TEST(ReasonCodesFromText, OnlyThe32BitRange)
{
    EXPECT_EQ(ReasonCodesFromText("0"), 0U);
    EXPECT_EQ(ReasonCodesFromText("2147483648"), 2147483648U);
    EXPECT_EQ(ReasonCodesFromText("4294967295"), 4294967295U);
    // The bad values include both neighbours of the range: -1 must not wrap round to 4294967295,
    // and 4294967296 must not be cut to 0. The last one does not fit in 64 bits either, so a wider
    // parse followed by a range check has to notice its own overflow.
    for (const char* bad : {"-1", "4294967296", "", "x", "1.5", "99999999999999999999"})
        EXPECT_THROW(ReasonCodesFromText(bad), EConvertError) << bad;
}

TEST_F(WorkModeTest, ReasonCodeDialogBoxes)
{
    Start();
    std::unique_ptr<TfmReasonCodes> dialog(vcl::CreateForm<TfmReasonCodes>());
    EXPECT_EQ(dialog->windowTitle(), "Коды причин изменения сведений о ККТ");
    // There are 22 boxes for bits 0 to 21 and one for bit 31. The number in a caption is the bit
    // plus one, so bit 31 reads "32." and bit 0 reads "1.".
    EXPECT_EQ(dialog->findChildren<QCheckBox*>().size(), 23);
    ASSERT_NE(dialog->FindCheckBox(31), nullptr);
    EXPECT_EQ(dialog->FindCheckBox(31)->text(), "32. Иные причины");
    EXPECT_EQ(dialog->FindCheckBox(0)->text(), "1. Замена фискального накопителя");
    EXPECT_EQ(dialog->FindCheckBox(22), nullptr);
    const struct {
        uint32_t In;
        uint32_t Out;
    } cases[] = {{0, 0}, {1, 1}, {0x003FFFFF, 0x003FFFFF}, {0x7FC00000, 0}, {0xFFFFFFFF, 0x803FFFFF}, {0x80000005, 0x80000005}};
    // The cases share one dialog, so SetCode must also untick boxes. 0x7FC00000 is bits 22 to 30,
    // which have no box, and it has to give 0 straight after 0x003FFFFF ticked 22 of them. A full
    // mask comes back as 0x803FFFFF.
    for (const auto& c : cases) {
        dialog->SetCode(c.In);
        EXPECT_EQ(dialog->GetCode(), c.Out) << c.In;
    }
    // OK closes with OK; the wheel scrolls the list from anywhere on it.
    dialog->resize(400, 200);
    dialog->show();
    QScrollBar* bar = dialog->ScrollBox->verticalScrollBar();
    // The small size above must leave something to scroll, or the wheel check below could not
    // pass.
    ASSERT_GT(bar->maximum(), 0);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event carries one notch down, -120, and goes to the dialog itself and not to the scroll
    // box, so the dialog has to pass it on.
    QApplication::sendEvent(dialog.get(), &wheel);
    EXPECT_GT(bar->value(), 0);
    dialog->btnOK->click();
    EXPECT_EQ(dialog->GetModalResult(), vcl::mrOk);
}

// The longest reasons run to several lines: at the dialog's own size each
// box shows its whole text and nothing scrolls sideways.
TEST_F(WorkModeTest, ReasonCodeDialogShowsEveryReasonWhole)
{
    Start();
    std::unique_ptr<TfmReasonCodes> dialog(vcl::CreateForm<TfmReasonCodes>());
    dialog->show();
    // A layout pass can post further layout events, so several rounds are run before any geometry
    // is measured.
    for (int round = 0; round < 4; ++round)
        QApplication::processEvents();
    EXPECT_EQ(dialog->ScrollBox->horizontalScrollBar()->maximum(), 0);
    const int room = dialog->ScrollBox->viewport()->width();
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        EXPECT_LE(box->geometry().right(), room) << box->text().toStdString();
        EXPECT_GE(box->height(), box->heightForWidth(box->width())) << box->text().toStdString();
    }
}

TEST_F(WorkModeTest, TheEnableMatrix)
{
    Start();
    // Eight combinations share one page, so every pass also checks that the states left by the
    // previous one are undone.
    for (int ffd : {2, 4}) {
        for (bool firstTime : {true, false}) {
            for (bool newFN : {false, true}) {
                SCOPED_TRACE(std::to_string(ffd) + (firstTime ? " first" : " again") + (newFN ? " new FN" : ""));
                Fresh(firstTime, ffd);
                R().NewFN = newFN;
                ShowPage();
                EXPECT_EQ(Caption(), "Тип налогообложения и режим работы ККТ");
                // Agent signs belong to FFD 1.05, and the four modes checked below to FFD 1.2, so
                // the two groups are enabled in turn.
                EXPECT_EQ(Enabled("chkAgent0"), ffd == 2);
                EXPECT_EQ(Enabled("chkAgent6"), ffd == 2);
                EXPECT_EQ(Enabled("lblAgent"), ffd == 2);
                for (const char* box : {"chkWorkModeEx4", "chkWorkModeEx7", "chkWorkMode6", "chkWorkMode7"})
                    EXPECT_EQ(Enabled(box), ffd == 4) << box;
                EXPECT_TRUE(Enabled("chkWorkModeEx3"));
                for (const char* reason : {"cbReasonCode", "edtReasonCodes", "btnSelectReasonCodes"})
                    EXPECT_EQ(Enabled(reason), !firstTime) << reason;
                // Visibility and enabling follow different rules: with a new FN on a
                // re-registration the reason combo is enabled yet hidden.
                EXPECT_EQ(Control("cbReasonCode")->isVisible(), !firstTime && !newFN);
                EXPECT_EQ(Control("lblReasonCode")->isVisible(), !firstTime && !newFN);
                EXPECT_EQ(Recorder().Transcript().empty(), false);
            }
        }
    }
    EXPECT_TRUE(Errors().isEmpty());
    // The window grows to the page: no caption is cut.
    QApplication::processEvents();
    // minimumSizeHint covers the caption, so a narrower box would have its text cut.
    for (QCheckBox* box : Shown()->findChildren<QCheckBox*>())
        EXPECT_GE(box->width(), box->minimumSizeHint().width()) << box->objectName().toStdString();
    EXPECT_GE(Window().height(), 458);
}

TEST_F(WorkModeTest, NotChosenSetsComeFromTheRegister)
{
    Start();
    // Nothing is put into the tax and mode sets, so they stay NotChosen and the page has to take
    // them from the register.
    Fresh(false, 4);
    R().OFDEnabled = true;
    Recorder().Clear();
    ShowPage();
    EXPECT_TRUE(Checked("chkTax2"));
    EXPECT_FALSE(Checked("chkTax0"));
    EXPECT_TRUE(Checked("chkWorkMode0"));
    EXPECT_TRUE(Checked("chkWorkMode5"));
    EXPECT_FALSE(Checked("chkWorkMode2"));
    EXPECT_TRUE(Checked("chkWorkModeEx0")); // 129: bits 0 and 7
    EXPECT_TRUE(Checked("chkWorkModeEx7"));
    EXPECT_FALSE(Checked("chkAgent0"));     // FFD 1.2 has no agent signs
    EXPECT_EQ(Text("edtAutomatNumber"), "AUTO-7");
    // The number is shown although it cannot be edited: the field is enabled by chkWorkMode2, and
    // bit 2 is not in 0x21.
    EXPECT_FALSE(Enabled("edtAutomatNumber"));
    const Lines calls = Transcript({.Puts = false, .Names = {"Disconnect"}});
    EXPECT_EQ(calls, (Lines {"call Disconnect -> 0"}));

    // FFD 1.05 takes the agent signs from the register, not the FFD 1.2 bits.
    Fresh(false, 2);
    ShowPage();
    EXPECT_TRUE(Checked("chkAgent0"));
    EXPECT_TRUE(Checked("chkAgent2"));
    EXPECT_FALSE(Checked("chkAgent1"));
    EXPECT_TRUE(Checked("chkWorkModeEx0"));
    EXPECT_FALSE(Checked("chkWorkModeEx7"));
    // The register still holds 129, but bit 7 has no place in FFD 1.05, which leaves 1.
    EXPECT_EQ(Page().GetWorkModeEx(), 1);

    // The register's extended modes win over the record's on a re-registration.
    Fresh(false, 4);
    R().WorkModeEx = 0x02;
    R().WorkMode = 0x04;
    R().TaxSystem = 0x01;
    ShowPage();
    // The record's 0x02 gives way to the register's 129, while the work mode and tax system below
    // keep the record's values over the register's 0x21 and 0x04.
    EXPECT_EQ(Page().GetWorkModeEx(), 129);
    EXPECT_EQ(Page().GetWorkMode(), 0x04);
    EXPECT_EQ(Page().GetTaxSystem(), 0x01);
    EXPECT_TRUE(Enabled("edtAutomatNumber"));

    // A failed fiscalisation result leaves the boxes cleared; no error.
    Fresh(false, 4);
    // The script still holds 0x21 and 0x04, so the zeros below show that these values are not used
    // after a failed call.
    Script().Results("FNGetFiscalizationResult", {2});
    ShowPage();
    EXPECT_EQ(Page().GetTaxSystem(), 0);
    EXPECT_EQ(Page().GetWorkMode(), 0);
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkModeTest, TheRecordsSetsOnAFirstRegistration)
{
    Start();
    Fresh(true, 2);
    R().TaxSystem = 0x3F;
    R().WorkMode = 0xFE;
    R().WorkModeEx = 0xFE;
    R().Agent = 0x41;
    Recorder().Clear();
    ShowPage();
    EXPECT_EQ(Page().GetTaxSystem(), 0x37); // no box for bit 3
    // The boxes FFD 1.05 rules out are cleared, not kept for the registration.
    EXPECT_EQ(Page().GetWorkMode(), 0x3E);
    EXPECT_EQ(Page().GetWorkModeEx(), 0x0E);
    EXPECT_EQ(Page().GetAgent(), 0x41);
    // No name filter is given here, so the single Disconnect shows that a first registration makes
    // no read call to the register.
    EXPECT_EQ(Transcript({.Puts = false, .Names = {}}), (Lines {"call Disconnect -> 0"}));
    // FFD 1.2 clears the agent signs.
    Fresh(true, 4);
    R().WorkMode = 0xFE;
    R().WorkModeEx = 0xFE;
    R().Agent = 0x41;
    ShowPage();
    EXPECT_EQ(Page().GetWorkMode(), 0xFE);
    EXPECT_EQ(Page().GetWorkModeEx(), 0xFE);
    EXPECT_EQ(Page().GetAgent(), 0);
}

TEST_F(WorkModeTest, AFailedReadDisconnectsAndClearsTheRuledOutBoxes)
{
    Start();
    Fresh(false, 2);
    // 0xC1 is bits 0, 6 and 7. FFD 1.05 rules out the last two, and they must be cleared even
    // though the load breaks off at the first failing call.
    R().WorkMode = 0xC1;
    R().OFDEnabled = true;
    Script().Results("GetDeviceMetrics", {1});
    Recorder().Clear();
    ShowPage();
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].startsWith("Ошибка 1, "));
    EXPECT_EQ(Page().GetWorkMode(), 0x01);
    EXPECT_EQ(Transcript({.Puts = false, .Names = {"GetDeviceMetrics", "Disconnect"}}),
              (Lines {"call GetDeviceMetrics -> 1", "call Disconnect -> 0"}));
}

TEST_F(WorkModeTest, NextChecksAndStores)
{
    Start();
    Fresh(false, 4);
    R().TaxSystem = 0;
    R().WorkMode = 0;
    R().WorkModeEx = 0;
    // Without this the register's 129 would replace the record's 0. The stored value would then
    // hold bits 0 and 7 besides the bit 5 ticked below, and box 7 would bring in the OSU query.
    Cells.erase({18, 21});
    ShowPage();
    // The presses below follow the order of the checks: tax system first, then the reason codes.
    // Each step mends one fault so that the next check is reached.
    EXPECT_EQ(PressNext(), "Внимание!\nВыберите систему налогообложения");
    Tick("chkTax1");
    EXPECT_EQ(Text("edtReasonCodes"), "0");
    EXPECT_EQ(PressNext(), "Внимание!\nНе выбрана ни один из расширенных кодов\nпричин изменения сведений о "
                           "ККТ.\nЕсли причины нет в списке, укажите \"32. Иные причины\"");
    // The text is converted on Next, and the conversion error reaches the user with its own
    // message.
    SetText("edtReasonCodes", "-1");
    EXPECT_EQ(PressNext(), "'-1' is not a valid integer value");
    EXPECT_EQ(Script().Calls("FNGetOSUSupportStatus"), 0);

    // "32. Иные причины" in the dialog.
    SetText("edtReasonCodes", "0");
    // The click on the button does not return until the dialog closes, so the answer is queued
    // first. It runs inside that click, with the dialog open.
    Dialogs().AnswerModal([](QWidget& w) {
        auto& dialog = static_cast<TfmReasonCodes&>(w);
        // The dialog opens with the codes from the edit field.
        EXPECT_EQ(dialog.GetCode(), 0U);
        dialog.FindCheckBox(31)->setChecked(true);
        return int(vcl::mrOk);
    });
    Click("btnSelectReasonCodes");
    // Bit 31 alone is 2147483648, which needs an unsigned 32-bit value.
    EXPECT_EQ(Text("edtReasonCodes"), "2147483648");
    // A cancelled dialog changes nothing.
    Dialogs().AnswerModal([](QWidget& w) {
        static_cast<TfmReasonCodes&>(w).SetCode(7);
        return int(vcl::mrCancel);
    });
    Click("btnSelectReasonCodes");
    EXPECT_EQ(Text("edtReasonCodes"), "2147483648");

    Tick("chkWorkMode2");
    Control<QCheckBox>("chkWorkMode2")->click(); // unticked: the number greys, still stored
    EXPECT_FALSE(Enabled("edtAutomatNumber"));
    SetText("edtAutomatNumber", "A1");
    // The stored code is not the list index: index 2 becomes ReasonCode 4 below.
    Control<QComboBox>("cbReasonCode")->setCurrentIndex(2);
    Tick("chkWorkModeEx5");
    EXPECT_EQ(PressNext(), "");
    EXPECT_EQ(Controller()->NextPageClass, PageClass::TfmFiscalizationBefore);
    EXPECT_EQ(R().TaxSystem, 0x02);
    EXPECT_EQ(R().WorkMode, 0);
    // Box 5 is bit 5, hence 0x20. It is not one of the modes that need OSU support, so Next makes
    // no query.
    EXPECT_EQ(R().WorkModeEx, 0x20);
    EXPECT_EQ(R().AutomatNumber, "A1");
    EXPECT_EQ(R().ReasonCode, 4);
    EXPECT_EQ(R().ReasonCodesEx, 2147483648U);
    EXPECT_EQ(R().Agent, 0);
    EXPECT_EQ(Script().Calls("FNGetOSUSupportStatus"), 0); // no OSU mode ticked

    // A first registration may keep the reasons 0.
    Fresh(true, 4);
    R().TaxSystem = 1;
    ShowPage();
    SetText("edtReasonCodes", "0");
    EXPECT_EQ(PressNext(), "");
}

TEST_F(WorkModeTest, OSUSupportQuestions)
{
    // Both texts name the same three parameters, whichever one of them is ticked.
    const char* firmware = "Текущая прошивка ККТ \nне поддерживает следующие параметры: \n ККТ в обществ. "
                           "питании,\n Опт. торговля с организациями и ИП,\n ККТ с торговым автоматом.\nПродолжить "
                           "в любом случае?";
    const char* fn = "ФН не поддерживает ОСУ.\nСледующие параметры не поддерживаются:\n ККТ в обществ. питании,\n "
                     "Опт. торговля с организациями и ИП,\n ККТ с торговым автоматом.\nПродолжить в любом случае?";
    // Yes is no answer in the cases below, so it can mark the ones where no question is expected.
    const auto none = vcl::DialogButton::Yes;
    const struct {
        const char* Box;
        int Result;
        int Status;
        vcl::DialogButton Answer;
        const char* Question;
        bool Passes;
    } cases[] = {
        {"chkWorkModeEx7", 55, 0, vcl::DialogButton::Cancel, firmware, false},
        {"chkWorkModeEx7", 55, 0, vcl::DialogButton::Ok, firmware, true},
        {"chkWorkMode6", 51, 255, vcl::DialogButton::Ok, firmware, true},
        {"chkWorkMode7", 0, 255, vcl::DialogButton::Cancel, fn, false},
        {"chkWorkMode7", 0, 255, vcl::DialogButton::Ok, fn, true},
        {"chkWorkMode7", 0, 1, none, "", true},
        {"chkWorkModeEx7", 255, 0, none, "", false},  // a failed query is an error
        {"chkWorkModeEx7", -1, 255, none, "", false},
    };
    Start();
    // The call's result is judged before the status: 55 and 51 lead to the firmware question,
    // another non-zero result is an error, and the status counts when the result is 0. That is why
    // -1 with status 255 raises an error and does not ask about the FN.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Box) + " " + std::to_string(c.Result));
        Fresh(true, 4);
        R().TaxSystem = 1;
        ShowPage();
        Tick(c.Box);
        Script().Results("FNGetOSUSupportStatus", {c.Result}).Set("FNOSUSupportStatus", c.Status);
        if (c.Answer != none)
            Dialogs().AnswerQuestion(c.Answer);
        // Loading the page has already caused a Disconnect, so both records are emptied to leave
        // just what Next does.
        Dialogs().Transcript.clear();
        Recorder().Clear();
        const std::string error = PressNext();
        // Fresh left both sets NotChosen, and the page stores them when it lets the user go on. A
        // set that is still NotChosen in both fields therefore means that Next was refused.
        EXPECT_EQ(R().WorkMode != NotChosen || R().WorkModeEx != NotChosen, c.Passes);
        if (c.Answer != none) {
            ASSERT_EQ(Dialogs().Transcript.size(), 1);
            EXPECT_TRUE(Dialogs().Transcript[0].startsWith(QStringLiteral("question: ") + QString::fromUtf8(c.Question)));
            EXPECT_EQ(Dialogs().Captions.back(), "Внимание");
            // Cancel is the default, so pressing Enter by habit does not go on with unsupported
            // modes.
            EXPECT_EQ(Dialogs().LastDefaultButton, vcl::DialogButton::Cancel);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_TRUE(Dialogs().Transcript.isEmpty());
            // Without a question, a refusal must come with an error text and a pass without one.
            EXPECT_EQ(error.rfind("Ошибка ", 0) == 0, !c.Passes) << error;
        }
        // Going on, the confirmation page disconnects too.
        Lines expected {"call FNGetOSUSupportStatus -> " + std::to_string(c.Result), "call Disconnect -> 0"};
        if (c.Passes)
            expected.push_back("call Disconnect -> 0");
        EXPECT_EQ(Transcript({.Puts = false, .Names = {"FNGetOSUSupportStatus", "Disconnect"}}), expected);
    }
}

} // namespace
