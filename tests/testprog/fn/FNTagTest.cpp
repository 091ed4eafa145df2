/*
 * Drives the tag page through its own widgets over a scripted driver, and checks which value
 * inputs are enabled, what is written to the driver, and which message appears. A test fills the
 * edits, picks a type in the combo box, clicks a button and compares the recorded transcript with
 * the expected writes and call. Type list positions and type codes are separate things: position 4
 * carries code 11, so the tables state which of the two they mean. The transcript grows from click
 * to click, so tests that click repeatedly clear the recorder in between.
 */
#include "testprog/fn/fmuFNTag.h"

#include "platform/com/OleVariant.h"
#include "platform/vcl/PageKit.h"
#include "tests/support/PageFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

class FNTagTest : public PageTest<TfmFNTag> {
protected:
    void SetUp() override
    {
        // QLocale() copies the current default, so the copy has to be taken before setDefault. The
        // default locale belongs to the whole process and would otherwise carry over into later
        // tests.
        FSavedLocale = QLocale();
        // Set before the base SetUp, so that whatever the base builds already sees the Russian
        // default.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        PageTest<TfmFNTag>::SetUp();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the base is torn down while the Russian locale still holds, and
        // only then does the saved default return.
        PageTest<TfmFNTag>::TearDown();
        QLocale::setDefault(FSavedLocale);
    }
    // The enabled value inputs, in the page's order.
    QStringList EnabledInputs()
    {
        QStringList names;
        // Expected lists must follow this order, since whole lists are compared. The tag number
        // and the description are left out because they are not value inputs.
        for (const char* name : {"edtValueStr", "edtValueInt", "dtpDate", "dtpTime", "edtValueFVLN", "edtValueLength",
                                 "edtValueBin"})
            if (Control(name)->isEnabled())
                names << name;
        return names;
    }
    void SetAllInputs()
    {
        // Each input gets a valid value whatever the type, so a write that does not belong to the
        // chosen type would show up in the transcript.
        SetText("edtTagNumber", "1000");
        SetText("edtValueStr", "строка");
        SetText("edtValueInt", "200");
        SetText("edtValueFVLN", "1,5");
        SetText("edtValueLength", "2");
        SetText("edtValueBin", "258");
        Control<QDateEdit>("dtpDate")->setDate(QDate(2026, 3, 4));
        // The 890 milliseconds have no counterpart in the value the send test expects, which is
        // built from 5:06:07.
        Control<QTimeEdit>("dtpTime")->setTime(QTime(5, 6, 7, 890));
    }

private:
    QLocale FSavedLocale;
};

TEST_F(FNTagTest, TypeListAndEnabledInputs)
{
    // Rows stand in list order, and code is what the item stands for. They part at the fifth row,
    // position 4 with code 11. Texts are compared literally, quotation marks included.
    const struct {
        QString text;
        int code;
        QStringList inputs;
    } cases[] = {
        {"0. Тип Byte", 0, {"edtValueInt"}},
        {"1. Тип Uint16", 1, {"edtValueInt"}},
        {"2. Тип UInt32", 2, {"edtValueInt"}},
        {"3. Тип VLN", 3, {"edtValueLength", "edtValueBin"}},
        {"11. Тип FVLN", 11, {"edtValueFVLN", "edtValueLength"}},
        {"5. Тип \"битовое поле\"", 5, {"edtValueLength", "edtValueBin"}},
        {"6. Тип UnixTime\"", 6, {"dtpDate", "dtpTime"}},
        {"7. Тип \"строка\"\"", 7, {"edtValueStr"}},
        {"8. Тип STLV", 8, {}},
        {"9. Тип ByteArray", 9, {}},
    };
    auto* combo = Control<QComboBox>("cbTagType");
    // Stops the test on a wrong count, because the loop below pairs each item with a row by
    // position.
    ASSERT_EQ(combo->count(), 10);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(EnabledInputs(), QStringList({"edtValueInt"}));
    for (int i = 0; i < 10; ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(combo->itemText(i), c.text);
        Select("cbTagType", i);
        EXPECT_EQ(vcl::SelectedCode(combo), c.code) << i;
        EXPECT_EQ(EnabledInputs(), c.inputs) << c.text.toStdString();
    }
}

TEST_F(FNTagTest, OnlyTheTypesInputsReachTheDriver)
{
    // Built with the variant's own text conversion, so the table need not spell out how a date
    // prints.
    const std::string at = com::OleVariant(EncodeDateTime({2026, 3, 4, 5, 6, 7})).ToString();
    // index is the list position, not the code: index 4 expects TagType=11. 258 is 0x0102 and goes
    // low byte first in 2 bytes, hence \x02\x01. Position 2 is covered by the next test, and 8 and
    // 9 have no inputs, so just the number and type are written.
    const struct {
        int index;
        Lines values;
    } cases[] = {
        {0, {"put TagType=0", "put TagValueInt=200"}},
        {1, {"put TagType=1", "put TagValueInt=200"}},
        {3, {"put TagType=3", "put TagValueBin=\x02\x01", "put TagValueLength=2"}},
        {4, {"put TagType=11", "put TagValueFVLND=1.5", "put TagValueLength=2"}},
        {5, {"put TagType=5", "put TagValueBin=\x02\x01", "put TagValueLength=2"}},
        {6, {"put TagType=6", "put TagValueDateTime=" + at}},
        {7, {"put TagType=7", "put TagValueStr=строка"}},
        {8, {"put TagType=8"}},
        {9, {"put TagType=9"}},
    };
    // Filled once for all cases: the inputs of the other types keep their values and still must
    // not be sent.
    SetAllInputs();
    for (const auto& c : cases) {
        Select("cbTagType", c.index);
        // Both buttons must write the same values in the same order; they differ only in the
        // method called at the end.
        for (const char* button : {"btnSendTag", "btnSendTagOperation"}) {
            Recorder().Clear();
            Click(button);
            Lines expected{"put TagNumber=1000"};
            expected.insert(expected.end(), c.values.begin(), c.values.end());
            // The std::string makes this a comparison of text; two const char* would compare
            // addresses.
            expected.push_back(std::string("call ") + (button == std::string("btnSendTag") ? "FNSendTag" : "FNSendTagOperation") +
                               " -> 0");
            EXPECT_EQ(Transcript(), expected) << c.index << button;
        }
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNTagTest, UInt32AboveTheSignedRangeGoesAsItsPattern)
{
    Select("cbTagType", 2);
    SetText("edtValueInt", "4294967295");
    Click("btnSendTag");
    // 4294967295 is 0xFFFFFFFF, the same 32 bits as a signed -1. The tag number was not typed, so
    // 0 goes out.
    EXPECT_EQ(Transcript(), Lines({"put TagNumber=0", "put TagType=2", "put TagValueInt=-1", "call FNSendTag -> 0"}));
}

TEST_F(FNTagTest, ValuesOutsideTheirRangeSendNothing)
{
    // Mostly the first value past a limit: 256 for one byte, 65536 for two. The BIN value rows
    // rely on the length 2 from SetAllInputs, where 65535 is the largest value that fits.
    const struct {
        int index;
        const char* field;
        const char* text;
        QString message;
    } cases[] = {
        {0, "edtValueInt", "256", "Значение тега должно быть от 0 до 255"},
        {0, "edtValueInt", "-1", "Значение тега должно быть от 0 до 255"},
        {1, "edtValueInt", "65536", "Значение тега должно быть от 0 до 65535"},
        {2, "edtValueInt", "4294967296", "Значение тега должно быть от 0 до 4294967295"},
        {3, "edtValueLength", "0", "Длина значения тега BIN должна быть от 1 до 8 байт"},
        {3, "edtValueLength", "9", "Длина значения тега BIN должна быть от 1 до 8 байт"},
        {3, "edtValueBin", "65536", "Значение тега BIN не помещается в 2 байт"},
        {5, "edtValueBin", "-1", "Значение тега BIN не помещается в 2 байт"},
    };
    for (const auto& c : cases) {
        // Refilled for each case, because the bad value of the previous one would still be in its
        // edit.
        SetAllInputs();
        Select("cbTagType", c.index);
        SetText(c.field, c.text);
        Recorder().Clear();
        Click("btnSendTag");
        // Not even the tag number is written: the value is checked before the first write to the
        // driver.
        EXPECT_EQ(Transcript(), Lines{}) << c.text;
        // An assert, since last() must not be called on an empty list.
        ASSERT_FALSE(Errors().isEmpty());
        EXPECT_EQ(Errors().last(), c.message);
    }
    // The largest value of a length fits it.
    SetAllInputs();
    Select("cbTagType", 3);
    SetText("edtValueLength", "8");
    // 2^63 - 1, the largest signed 64-bit number, which takes all 8 bytes.
    SetText("edtValueBin", "9223372036854775807");
    Recorder().Clear();
    Click("btnSendTag");
    EXPECT_EQ(Transcript().back(), "call FNSendTag -> 0");
}

TEST_F(FNTagTest, DisabledInputsAreNotRead)
{
    SetAllInputs();
    // Neither text is a number, so reading either edit would end in an error. Type 7 enables only
    // the string input.
    SetText("edtValueInt", "not a number");
    SetText("edtValueBin", "x");
    Select("cbTagType", 7);
    Click("btnSendTag");
    EXPECT_EQ(Transcript(), Lines({"put TagNumber=1000", "put TagType=7", "put TagValueStr=строка", "call FNSendTag -> 0"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNTagTest, DescriptionSelectsTheTypeAndItsInputs)
{
    // The handler runs when the page calls the method, and its return value becomes the result
    // code. What it sets does not appear as "put" lines in the transcript.
    Script().OnCall("FNGetTagDescription", [](ScriptedDriver& d) {
        d.Set("TagType", 7);
        d.Set("TagValueLength", 64);
        d.Set("TagDescription", "адрес электронной почты покупателя");
        return 0;
    });
    SetText("edtTagNumber", "1008");
    Click("btnGetTagDescription");
    EXPECT_EQ(Transcript(), Lines({"put TagNumber=1008", "call FNGetTagDescription -> 0"}));
    EXPECT_EQ(vcl::SelectedCode(Control<QComboBox>("cbTagType")), 7);
    EXPECT_EQ(EnabledInputs(), QStringList({"edtValueStr"}));
    // The length is filled in although its input is disabled for type 7.
    EXPECT_EQ(Text("edtValueLength"), "64");
    EXPECT_EQ(Text("edtDescription"), "адрес электронной почты покупателя");
}

TEST_F(FNTagTest, DescriptionOfAnUnknownTypeLeavesNoInput)
{
    Script().OnCall("FNGetTagDescription", [](ScriptedDriver& d) {
        // No item carries code 4. Taken for a list position, it would wrongly select the item with
        // code 11.
        d.Set("TagType", 4);
        d.Set("TagValueLength", 3);
        d.Set("TagDescription", "без типа");
        return 0;
    });
    Click("btnGetTagDescription");
    // -1 is Qt's index for no selection, so the type chosen before does not linger.
    EXPECT_EQ(Control<QComboBox>("cbTagType")->currentIndex(), -1);
    EXPECT_EQ(EnabledInputs(), QStringList());
    EXPECT_EQ(Text("edtValueLength"), "3");
    EXPECT_EQ(Text("edtDescription"), "без типа");
    // Nothing is sent without a type.
    Recorder().Clear();
    Click("btnSendTag");
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_EQ(Errors().last(), "Не выбран тип тега");
    // Choosing a type brings its inputs back.
    Select("cbTagType", 0);
    EXPECT_EQ(EnabledInputs(), QStringList({"edtValueInt"}));
}

TEST_F(FNTagTest, FailedDescriptionChangesNothing)
{
    // The answers are in place but the call returns 8. A page that read them regardless would show
    // type 7 and "x".
    Script().Set("TagType", 7).Set("TagDescription", "x").Results("FNGetTagDescription", {8});
    Click("btnGetTagDescription");
    EXPECT_EQ(Control<QComboBox>("cbTagType")->currentIndex(), 0);
    EXPECT_EQ(Text("edtDescription"), "");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNTagTest, FailedSendEndsQuietly)
{
    Script().Results("FNSendTag", {2});
    Click("btnSendTag");
    EXPECT_EQ(Transcript().back(), "call FNSendTag -> 2");
    EXPECT_TRUE(Errors().isEmpty());
    // The stop notice comes after a failed call too, so each start has its end.
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

TEST_F(FNTagTest, CurrentDateAndTimeCallNoDriver)
{
    // A date in the past, so that the change to today can be seen.
    Control<QDateEdit>("dtpDate")->setDate(QDate(2001, 1, 1));
    Click("btnCurrentDateTime");
    EXPECT_EQ(Control<QDateEdit>("dtpDate")->date(), QDate::currentDate());
    EXPECT_EQ(Transcript(), Lines{});
    // No start or stop notice either: the button works without a driver action.
    EXPECT_EQ(Notices(), QStringList());
}

} // namespace
