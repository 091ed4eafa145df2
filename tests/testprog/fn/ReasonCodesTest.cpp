/*
 * Checks the reason codes form, which maps the bits of a 32-bit code to check boxes. SetCode and
 * GetCode move the code in and out, and the form stores its box states when it is freed and loads
 * them when it is created. The fixture therefore gives each test its own configuration directory
 * and makes the form only after that is in place. Other tests cover the modal result and scrolling
 * with the wheel.
 */
#include "testprog/fn/fmuReasonCodes.h"

#include "platform/vcl/Registry.h"
#include "platform/vcl/Tag.h"
#include "testprog/frame/LangUtils.h"
#include "testprog/frame/untParams.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestApplication.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class ReasonCodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApplication();
        // The environment has to be redirected before the form exists, because creating the form
        // already reads the stored states.
        FEnv.emplace("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit().constData());
        ClearLanguageCache();
        FForm.reset(vcl::CreateForm<TfmReasonCodes>());
    }
    void TearDown() override
    {
        // The form goes first, while the variable still points to the temporary directory; freed
        // after FEnv, it would store its boxes in the user's own configuration.
        FForm.reset();
        ClearLanguageCache();
        FEnv.reset();
    }
    TfmReasonCodes& Form() { return *FForm; }
    // The form is freed (storing its boxes) and made again.
    void Recreate()
    {
        // The separate reset is needed: in reset(CreateForm()) alone the new form would be made
        // first and would load the states before the old one had stored them.
        FForm.reset();
        FForm.reset(vcl::CreateForm<TfmReasonCodes>());
    }

    QTemporaryDir FConfig;
    std::optional<ScopedEnv> FEnv;
    RecordingReporter FReporter;
    std::unique_ptr<TfmReasonCodes> FForm;
};

TEST_F(ReasonCodesTest, TwentyThreeBoxesNumberedByTheirBit)
{
    EXPECT_EQ(Form().objectName(), "fmReasonCodes");
    EXPECT_EQ(Form().windowTitle(), "Коды причин изменения сведений о ККТ");
    const auto boxes = Form().ScrollBox->findChildren<QCheckBox*>();
    // Bits 0 to 21 give 22 boxes and bit 31 gives one more.
    ASSERT_EQ(boxes.size(), 23);
    for (int bit = 0; bit < 32; ++bit) {
        QCheckBox* box = Form().FindCheckBox(bit);
        // Bits 22 to 30 have neither a box nor a text, and asking for them yields null and an
        // empty string.
        if (bit > 21 && bit < 31) {
            EXPECT_EQ(box, nullptr) << bit;
            EXPECT_EQ(ReasonCodeText(bit), "") << bit;
            continue;
        }
        ASSERT_NE(box, nullptr) << bit;
        EXPECT_EQ(vcl::Tag(box), bit);
        // Captions count from 1 while tags hold the bit, so bit 31 is shown as 32.
        EXPECT_EQ(box->text(), QStringLiteral("%1. %2").arg(bit + 1).arg(ReasonCodeText(bit)));
    }
    EXPECT_EQ(Form().FindCheckBox(0)->text(), "1. Замена фискального накопителя");
    EXPECT_EQ(Form().FindCheckBox(31)->text(), "32. Иные причины");
    EXPECT_EQ(ReasonCodeText(21), "Изменение версии ФФД");
    EXPECT_TRUE(Form().btnOK->isDefault());
    EXPECT_TRUE(Form().windowFlags() & Qt::Tool);
}

TEST_F(ReasonCodesTest, SetCodeAndGetCode)
{
    struct Case {
        uint32_t Set;
        uint32_t Get;
    };
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {0x80000000U, 0x80000000U},   // "32. Иные причины" alone
        {0x7FC00000U, 0},             // bits 22 to 30 have no box
        {0xFFFFFFFFU, 0x803FFFFFU},
        {0x00200005U, 0x00200005U},
    };
    for (const Case& c : cases) {
        // Setting every bit first shows that SetCode also clears boxes and does not merely add to
        // what is checked.
        Form().SetCode(0xFFFFFFFFU);
        Form().SetCode(c.Set);
        EXPECT_EQ(Form().GetCode(), c.Get) << c.Set;
    }
    Form().SetCode(0);
    for (QCheckBox* box : Form().ScrollBox->findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // Checking box 3 by hand gives 1 << 3 = 8, so GetCode works from the boxes and not from the
    // last code set.
    Form().FindCheckBox(3)->setChecked(true);
    EXPECT_EQ(Form().GetCode(), 8U);
}

TEST_F(ReasonCodesTest, OkGivesOkAndClosingDoesNot)
{
    ScriptedDialogs dialogs;
    Form().SetCode(2);
    // The callback runs in place of the user while the form is modal, and what it returns is
    // recorded in the transcript, 1 for OK and 2 for Cancel.
    dialogs.AnswerModal([](QWidget& window) {
        auto& form = static_cast<TfmReasonCodes&>(window);
        form.btnOK->click();
        return form.GetModalResult();
    });
    EXPECT_EQ(Form().ShowModal(), vcl::mrOk);
    // The window's close box is no OK.
    dialogs.AnswerModal([](QWidget& window) {
        window.close();
        return int(vcl::mrCancel);
    });
    EXPECT_NE(Form().ShowModal(), vcl::mrOk);
    EXPECT_EQ(Form().GetCode(), 2U);
    EXPECT_EQ(dialogs.Transcript, QStringList({"modal fmReasonCodes -> 1", "modal fmReasonCodes -> 2"}));
    EXPECT_TRUE(FReporter.Messages.isEmpty());
}

TEST_F(ReasonCodesTest, BoxStatesAreKeptFromOneRunToTheNext)
{
    // The code has bits 1, 2 and 31 set, which are the boxes numbered 2, 3 and 32. That is why
    // chbReason32 is stored as 1 and chbReason1 as 0.
    Form().SetCode(0x80000006U);
    Recreate();
    EXPECT_EQ(Form().GetCode(), 0x80000006U);
    vcl::TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(QString::fromLatin1(ParamsKey)));
    EXPECT_EQ(registry.ReadInteger("fmReasonCodes.ScrollBox.chbReason32"), 1);
    EXPECT_EQ(registry.ReadInteger("fmReasonCodes.ScrollBox.chbReason1"), 0);
    registry.CloseKey();
    // The caller's code wins over what was stored.
    Form().SetCode(0);
    EXPECT_EQ(Form().GetCode(), 0U);
}

TEST_F(ReasonCodesTest, WheelScrollsTheBoxes)
{
    // The window is made too small for its content in both directions; without a range the scroll
    // bars could not move and the checks below would prove nothing.
    Form().resize(300, 120);
    Form().show();
    QScrollBar* vertical = Form().ScrollBox->verticalScrollBar();
    QScrollBar* horizontal = Form().ScrollBox->horizontalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    ASSERT_GT(horizontal->maximum(), 0);
    const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* viewport = Form().ScrollBox->viewport();
        // The last QPoint is the angle delta, and one unit of it moves the bar by one: -60 scrolls
        // down to 60, then 30 scrolls back to 30. Shift sends the movement to the horizontal bar
        // and leaves the vertical one at 30.
        QWheelEvent event(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    wheel(-60, Qt::NoModifier);
    EXPECT_EQ(vertical->value(), 60);
    wheel(30, Qt::NoModifier);
    EXPECT_EQ(vertical->value(), 30);
    wheel(-40, Qt::ShiftModifier);
    EXPECT_EQ(horizontal->value(), 40);
    EXPECT_EQ(vertical->value(), 30);
}

} // namespace
