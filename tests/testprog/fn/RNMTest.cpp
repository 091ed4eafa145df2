/*
 * Checks the RNM page, first through its static generator and then through its controls. The page
 * tests fill or type into edits by object name, click a button, and compare the edits with what
 * the scripted driver, the notices and the errors recorded. Generation works from the three inputs
 * without the driver, while reading the serial number goes through one driver call.
 */
#include "testprog/fn/fmuRNM.h"

#include "tests/support/PageFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(RNM, GenerateRNM)
{
    // The result is the first argument padded with zeros to 10 digits, followed by a CRC padded to
    // 6: "1" becomes 0000000001 and CRC 8723 becomes 008723.
    EXPECT_EQ(TfmRNM::GenerateRNM("1", "1", "1"), "0000000001008723");
    // 42 zeros give CRC 27160.
    EXPECT_EQ(TfmRNM::GenerateRNM("", "", ""), "0000000000027160");
    // Only the first 10, 12 and 20 characters count.
    const QString longer = TfmRNM::GenerateRNM("12345678901", "1234567890123", "123456789012345678901");
    EXPECT_EQ(longer, TfmRNM::GenerateRNM("1234567890", "123456789012", "12345678901234567890"));
    EXPECT_EQ(longer.size(), 16);
    EXPECT_TRUE(longer.startsWith("1234567890"));
    // Index 10 is where the six CRC digits begin, and the leading one is expected to be padding,
    // as in 027160.
    EXPECT_EQ(longer[10], u'0');
}

class RNMTest : public PageTest<TfmRNM> {};

TEST_F(RNMTest, GenerateCallsNoDriver)
{
    SetText("edtKKTNumber", "1");
    SetText("edtINN", "1");
    SetText("edtSerialNumber", "1");
    Click("btnGenerateRNM");
    EXPECT_EQ(Text("edtRNM"), "0000000001008723");
    EXPECT_TRUE(Control<QLineEdit>("edtRNM")->isReadOnly());
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(RNMTest, ReadsTheSerialNumber)
{
    // The property is set inside the call, so the edit can show it only if the page reads it after
    // ReadSerialNumber has returned.
    Script().OnCall("ReadSerialNumber", [](ScriptedDriver& d) {
        d.Set("SerialNumber", "0012345678");
        return 0;
    });
    Click("btnReadSerialNumber");
    EXPECT_EQ(Text("edtSerialNumber"), "0012345678");
    EXPECT_EQ(Transcript(), Lines{"call ReadSerialNumber -> 0"});
    EXPECT_TRUE(Control<QPushButton>("btnReadSerialNumber")->isEnabled());
}

TEST_F(RNMTest, FailedReadEndsSilently)
{
    SetText("edtSerialNumber", "77");
    // The driver holds 999 although the call fails with -1, which proves that the page keeps the
    // old 77 instead of copying the property regardless of the result.
    Script().Set("SerialNumber", "999").Results("ReadSerialNumber", {-1});
    Click("btnReadSerialNumber");
    EXPECT_EQ(Text("edtSerialNumber"), "77");
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
    EXPECT_TRUE(Control<QPushButton>("btnReadSerialNumber")->isEnabled());
}

TEST_F(RNMTest, InputsTakeOnlyDigitsAndPoints)
{
    auto* inn = Control<QLineEdit>("edtINN");
    QTest::keyClicks(inn, "12a.3-");
    // The Cyrillic letter is sent as a hand-made key event because keyClicks types Latin
    // characters.
    QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("б"));
    QApplication::sendEvent(inn, &cyrillic);
    EXPECT_EQ(inn->text(), "12.3");
    QTest::keyClick(inn, Qt::Key_Backspace);
    EXPECT_EQ(inn->text(), "12.");
    // Delete is an editing key, not a typed character; the windowing system
    // sends it with the text "\x7f".
    inn->setCursorPosition(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    QApplication::sendEvent(inn, &del);
    EXPECT_EQ(inn->text(), "2.");
    // Twelve typed digits end as ten, so the length limit acts on typing as well.
    QTest::keyClicks(Control<QLineEdit>("edtKKTNumber"), "123456789012");
    EXPECT_EQ(Text("edtKKTNumber"), "1234567890");
    EXPECT_EQ(inn->maxLength(), 12);
    EXPECT_EQ(Control<QLineEdit>("edtSerialNumber")->maxLength(), 20);
}

TEST_F(RNMTest, Captions)
{
    EXPECT_EQ(Page().windowTitle(), "РНМ");
    EXPECT_EQ(Text("btnGenerateRNM"), "Сгенерировать РНМ");
    EXPECT_EQ(Text("btnReadSerialNumber"), "Запросить зав. номер");
}

} // namespace
