#include "testprog/fn/fmuRNM.h"

#include "platform/vcl/Form.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/ScriptedDriverInstall.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Lines = std::vector<std::string>;

class RNMTest : public ScriptedDriverTest {
protected:
    void SetUp() override
    {
        TestApplication();
        ScriptedDriverTest::SetUp();
        page.reset(vcl::CreateForm<TfmRNM>());
    }

    RecordingReporter reporter;
    std::unique_ptr<TfmRNM> page;
};

TEST(RNM, GenerateRNM)
{
    EXPECT_EQ(TfmRNM::GenerateRNM("1", "1", "1"), "0000000001008723");
    // 42 zeros give CRC 27160.
    EXPECT_EQ(TfmRNM::GenerateRNM("", "", ""), "0000000000027160");
    // Only the first 10, 12 and 20 characters count.
    const QString longer = TfmRNM::GenerateRNM("12345678901", "1234567890123", "123456789012345678901");
    EXPECT_EQ(longer, TfmRNM::GenerateRNM("1234567890", "123456789012", "12345678901234567890"));
    EXPECT_EQ(longer.size(), 16);
    EXPECT_TRUE(longer.startsWith("1234567890"));
    EXPECT_EQ(longer[10], u'0');
}

TEST_F(RNMTest, GenerateCallsNoDriver)
{
    page->edtKKTNumber->setText("1");
    page->edtINN->setText("1");
    page->edtSerialNumber->setText("1");
    page->btnGenerateRNM->click();
    EXPECT_EQ(page->edtRNM->text(), "0000000001008723");
    EXPECT_TRUE(page->edtRNM->isReadOnly());
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_TRUE(page->btnGenerateRNM->isEnabled());
}

TEST_F(RNMTest, ReadsTheSerialNumber)
{
    Script().OnCall("ReadSerialNumber", [](ScriptedDriver& d) {
        d.Set("SerialNumber", "0012345678");
        return 0;
    });
    page->btnReadSerialNumber->click();
    EXPECT_EQ(page->edtSerialNumber->text(), "0012345678");
    EXPECT_EQ(Transcript(), Lines{"call ReadSerialNumber -> 0"});
    EXPECT_TRUE(page->btnReadSerialNumber->isEnabled());
}

TEST_F(RNMTest, FailedReadEndsSilently)
{
    page->edtSerialNumber->setText("77");
    Script().Set("SerialNumber", "999").Results("ReadSerialNumber", {-1});
    page->btnReadSerialNumber->click();
    EXPECT_EQ(page->edtSerialNumber->text(), "77");
    EXPECT_TRUE(reporter.Messages.isEmpty());
    EXPECT_TRUE(page->btnReadSerialNumber->isEnabled());
}

TEST_F(RNMTest, InputsTakeOnlyDigitsAndPoints)
{
    QTest::keyClicks(page->edtINN, "12a.3-");
    QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("б"));
    QApplication::sendEvent(page->edtINN, &cyrillic);
    EXPECT_EQ(page->edtINN->text(), "12.3");
    QTest::keyClick(page->edtINN, Qt::Key_Backspace);
    EXPECT_EQ(page->edtINN->text(), "12.");
    QTest::keyClicks(page->edtKKTNumber, "123456789012");
    EXPECT_EQ(page->edtKKTNumber->text(), "1234567890");
    EXPECT_EQ(page->edtINN->maxLength(), 12);
    EXPECT_EQ(page->edtSerialNumber->maxLength(), 20);
}

} // namespace
