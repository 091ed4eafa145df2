/*
 * Drives the page that sends agent and supplier data and compares the exact property puts and
 * method calls it leaves on the scripted driver. With rbPosition a group of values goes out as one
 * structure, opened by FNBeginSTLVTag and closed by FNSendSTLVTagOperation, while a single tag
 * uses FNSendTagOperation. With rbDocument each value is sent by its own FNSendTag. The transcript
 * grows through a test, so a second scenario clears the recorder first, or it would be compared
 * together with the first one's lines.
 */
#include "testprog/fn/fmuFNAgent.h"

#include "tests/support/PageFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An empty part beside a comma is kept, so "a," gives two values, but a text that is empty or all
// spaces gives no values at all.
TEST(FNAgentSplit, CommasOnlyQuotedPartsStayWhole)
{
    // Quotes keep a comma inside a value and are themselves dropped; spaces are trimmed at the
    // ends of a part, not within it.
    const std::pair<QString, QStringList> cases[] = {
        {"a, b", {"a", "b"}},
        {"a,", {"a", ""}},
        {"\"a, b\", c", {"a, b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"+7 912 345 67 89", {"+7 912 345 67 89"}},
        {" +79123456789 ,+74951234567 ", {"+79123456789", "+74951234567"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& [text, parts] : cases)
        EXPECT_EQ(TfmFNAgent::SplitValues(text), parts) << text.toStdString();
}

class FNAgentTest : public PageTest<TfmFNAgent> {
protected:
    // Sets all ten boxes, ticked or not, so that a test does not depend on how the page starts.
    void UseOnly(std::initializer_list<int> tags)
    {
        for (int tag : {1075, 1044, 1073, 1074, 1026, 1005, 1016, 1171, 1225, 1226})
            SetChecked(QString("chbUse%1").arg(tag), std::find(tags.begin(), tags.end(), tag) != tags.end());
    }
    // The lines one string value leaves when its call returns 0. Only the call's name differs
    // between the two modes; a failing call has to be written out by the test.
    static Lines Str(int tag, const std::string& value, const char* call)
    {
        return {"put TagNumber=" + std::to_string(tag), "put TagType=7", "put TagValueStr=" + value,
                std::string("call ") + call + " -> 0"};
    }
    // Flattens the parts, because the transcript is one flat list.
    static Lines Join(std::initializer_list<Lines> parts)
    {
        Lines all;
        for (const Lines& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(FNAgentTest, TheSignIsOneByteOfTheTickedBoxes)
{
    Click("btnSendAgentSign");
    EXPECT_EQ(Transcript(), (Lines{"put TagNumber=1222", "put TagType=0", "put TagValueInt=0",
                                   "call FNSendTagOperation -> 0"}));
    Recorder().Clear();
    SetChecked("chbBankPaymentAgent", true);
    SetChecked("chbPaymentAgent", true);
    SetChecked("chbAgent", true);
    // Three ticked boxes set three bits: 0x45 = 64 + 4 + 1 = 69, the number put below as
    // TagValueInt.
    EXPECT_EQ(Page().AgentSign(), 0x45);
    SetChecked("rbDocument", true);
    Click("btnSendAgentSign");
    EXPECT_EQ(Transcript(), (Lines{"put TagNumber=1057", "put TagType=0", "put TagValueInt=69", "call FNSendTag -> 0"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNAgentTest, AgentDataInTheTablesOrderAsOneStructureOfThePosition)
{
    UseOnly({1075, 1044, 1016});
    SetText("edtTag1075", "+79120000001, +79120000002");
    // An empty edit whose box is ticked still sends its tag, with an empty value.
    SetText("edtTag1044", "");
    SetText("edtTag1016", "7712345671");
    // Box 1073 is not ticked, so this text must not reach the driver.
    SetText("edtTag1073", "never sent");
    Click("btnSendAgentData");
    EXPECT_EQ(Transcript(), Join({{"put TagNumber=1223", "call FNBeginSTLVTag -> 0"},
                                  Str(1075, "+79120000001", "FNAddTag"),
                                  Str(1075, "+79120000002", "FNAddTag"),
                                  Str(1044, "", "FNAddTag"),
                                  Str(1016, "7712345671", "FNAddTag"),
                                  {"call FNSendSTLVTagOperation -> 0"}}));

    Recorder().Clear();
    // The same values in the same order, but with no enclosing 1223 structure.
    SetChecked("rbDocument", true);
    Click("btnSendAgentData");
    EXPECT_EQ(Transcript(), Join({Str(1075, "+79120000001", "FNSendTag"), Str(1075, "+79120000002", "FNSendTag"),
                                  Str(1044, "", "FNSendTag"), Str(1016, "7712345671", "FNSendTag")}));
}

TEST_F(FNAgentTest, NothingInUseSendsNothing)
{
    UseOnly({});
    for (bool document : {false, true}) {
        SetChecked(document ? "rbDocument" : "rbPosition", true);
        Click("btnSendAgentData");
        Click("btnSendSupplierData");
        // Document mode disables this button, and Click throws on a disabled one.
        if (!document)
            Click("btnSendSupplierINN");
    }
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNAgentTest, SupplierDataOfThePositionAndOfTheDocument)
{
    // The trailing comma makes a second, empty value, and both are sent as tag 1171.
    SetText("edtTag1171", "+79121111111,");
    SetText("edtTag1225", "ООО Поставщик");
    SetText("edtTag1226", "771234567101");
    // The INN goes out as a tag of its own, outside the 1224 structure that the next button sends.
    Click("btnSendSupplierINN");
    Click("btnSendSupplierData");
    EXPECT_EQ(Transcript(), Join({{"put TagNumber=1226", "put TagType=7", "put TagValueStr=771234567101",
                                   "call FNSendTagOperation -> 0", "put TagNumber=1224", "call FNBeginSTLVTag -> 0"},
                                  Str(1171, "+79121111111", "FNAddTag"),
                                  Str(1171, "", "FNAddTag"),
                                  Str(1225, "ООО Поставщик", "FNAddTag"),
                                  {"call FNSendSTLVTagOperation -> 0"}}));

    // The document takes no supplier name; its INN cannot be sent.
    Recorder().Clear();
    SetChecked("rbDocument", true);
    Click("btnSendSupplierData");
    EXPECT_EQ(Transcript(), Join({Str(1171, "+79121111111", "FNSendTag"), Str(1171, "", "FNSendTag")}));
}

TEST_F(FNAgentTest, DocumentModeDisablesTheSupplierINNAndName)
{
    const auto enabled = [this](const char* name) { return Control(name)->isEnabled(); };
    SetChecked("rbDocument", true);
    for (const char* name : {"edtTag1226", "btnSendSupplierINN", "edtTag1225", "chbUse1225"})
        EXPECT_FALSE(enabled(name)) << name;
    // The buttons coming back after an action keep it so.
    Click("btnSendAgentSign");
    EXPECT_FALSE(enabled("btnSendSupplierINN"));
    EXPECT_TRUE(enabled("btnSendSupplierData"));
    EXPECT_TRUE(enabled("edtTag1171"));
    // Leaving the page and coming back must not enable the button either.
    SwitchAwayAndBack();
    EXPECT_FALSE(enabled("btnSendSupplierINN"));
    SetChecked("rbPosition", true);
    for (const char* name : {"edtTag1226", "btnSendSupplierINN", "edtTag1225", "chbUse1225"})
        EXPECT_TRUE(enabled(name)) << name;
}

TEST_F(FNAgentTest, ANonZeroResultEndsTheOperation)
{
    UseOnly({1075, 1044});
    SetText("edtTag1075", "a, b");
    // The first FNAddTag returns 0 and the second 1. The operation ends there: tag 1044 is not
    // added and the structure is not sent, yet no error is reported and the button works again.
    Script().Results("FNAddTag", {0, 1});
    Click("btnSendAgentData");
    EXPECT_EQ(Transcript(), Join({{"put TagNumber=1223", "call FNBeginSTLVTag -> 0"}, Str(1075, "a", "FNAddTag"),
                                  {"put TagNumber=1075", "put TagType=7", "put TagValueStr=b", "call FNAddTag -> 1"}}));
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_TRUE(Control<QPushButton>("btnSendAgentData")->isEnabled());
}

} // namespace
