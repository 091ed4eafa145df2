/*
 * Drives the TfmFNKTN page through its named controls and compares the driver traffic it causes
 * with an expected transcript. A marking type and an input mode are selected, a code is typed, and
 * the Send click must put the type first, then the code into the property that suits it, then call
 * FNSendItemCodeData. Refused input must leave the transcript empty and report an error instead.
 */
#include "testprog/fn/fmuFNKTN.h"

#include "tests/support/PageFixture.h"

#include <gtest/gtest.h>

namespace {

class FNKTNTest : public PageTest<TfmFNKTN> {};

TEST_F(FNKTNTest, TypeListWithItsCodesAndInfoLines)
{
    auto* list = Control<QComboBox>("cbMarkingType");
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(Text("cbMarkingType"), "Нераспознанный код (0)");
    EXPECT_EQ(Text("lblInfo"), "Массив информации шк товара. Длина до 30 байт");
    EXPECT_FALSE(Control("edtGTIN")->isEnabled());
    // The order matters beyond this test: the later tests select a type by its position, so 4
    // means 17485, 2 means 17677 and 5 means 21062.
    const int codes[] = {0, 17672, 17677, 18702, 17485, 21062, 50452, 50462};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list->itemData(i).toInt(), codes[i]) << i;

    Select("cbMarkingType", "Код GS1 Data Matrix (17485)");
    EXPECT_TRUE(Control("edtGTIN")->isEnabled());
    EXPECT_EQ(Text("lblInfo"), "Серийный номер (и GTIN)");
    Select("cbMarkingType", "Код EGAIS 3.0 Data Matrix (50462)");
    EXPECT_FALSE(Control("edtGTIN")->isEnabled());
    EXPECT_EQ(Text("lblInfo"), "Код EGAIS 3.0 в кодировке ASCII. Первые 14 символов из 150");
}

TEST_F(FNKTNTest, CodeGoesWhereItsTypeAndModeSay)
{
    const struct {
        int Type;
        bool Hex;
        // Line breaks in the memo are dropped while spaces stay, so "34 36\n30" is put as "34
        // 3630". In the serial number route hex is decoded instead: 35 4E C9 becomes "5NЙ", C9
        // being Й in Windows-1251.
        QString Memo;
        Lines Puts;
    } cases[] = {
        {4, false, "5Nkq+hR\nabc", {"put MarkingType=17485", "put SerialNumber=5Nkq+hRabc", "put GTIN=04650117240408"}},
        // The hex text's bytes, one character a byte.
        {4, true, "35 4E\nC9", {"put MarkingType=17485", "put SerialNumber=5NЙ", "put GTIN=04650117240408"}},
        {2, false, "46012345\n67893", {"put MarkingType=17677", "put BarCode=4601234567893"}},
        {2, true, "34 36\n30", {"put MarkingType=17677", "put BarcodeHex=34 3630"}},
        {0, false, "x", {"put MarkingType=0", "put BarCode=x"}},
        {5, true, "41 41", {"put MarkingType=21062", "put BarcodeHex=41 41"}},
    };
    SetText("edtGTIN", "04650117240408");
    for (const auto& c : cases) {
        Select("cbMarkingType", c.Type);
        SetChecked(c.Hex ? "rbHEX" : "rbASCII", true);
        SetText("memCode", c.Memo);
        // Cleared after the inputs are set, so the transcript holds what this one click did and
        // nothing from the previous case.
        Recorder().Clear();
        Click("btnSend");
        Lines expected = c.Puts;
        expected.push_back("call FNSendItemCodeData -> 0");
        EXPECT_EQ(Transcript(), expected) << c.Memo.toStdString();
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(FNKTNTest, TheDriversTypeDecidesTheRoute)
{
    // A driver that keeps another type than the one given routes by its own.
    Script().OnPut("MarkingType", [](ScriptedDriver& d) { d.Set("MarkingType", 17485); });
    // No type is selected, so the page puts 0. The script turns that into 17485 during the put,
    // and the code then goes to SerialNumber with an empty GTIN instead of to BarCode.
    SetText("memCode", "abc");
    Click("btnSend");
    EXPECT_EQ(Transcript(), Lines({"put MarkingType=0", "put SerialNumber=abc", "put GTIN=",
                                   "call FNSendItemCodeData -> 0"}));
}

TEST_F(FNKTNTest, BadHexIsRefusedAndNothingIsSent)
{
    SetChecked("rbHEX", true);
    // One type from the serial number route and one other, so the hex check is shown to cover
    // both. Two types by three texts give the six errors expected below.
    for (int type : {4, 1}) {
        Select("cbMarkingType", type);
        for (const char* text : {"3G", "35 4X", "35 4E;"}) {
            SetText("memCode", text);
            Click("btnSend");
        }
    }
    EXPECT_EQ(Transcript(), Lines{});
    ASSERT_EQ(Errors().size(), 6);
    EXPECT_TRUE(Errors().front().startsWith("Неверные данные HEX"));
}

TEST_F(FNKTNTest, TheResultIsLeftToTheStatusPanel)
{
    // A failing result must raise no error message from the page; the start and stop notices still
    // come as a pair.
    Script().Results("FNSendItemCodeData", {2});
    Click("btnSend");
    EXPECT_TRUE(Errors().isEmpty());
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
}

} // namespace
