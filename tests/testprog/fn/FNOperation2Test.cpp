/*
 * Checks how the TfmFNOperation2 page turns its edits and lists into a correction receipt. A build
 * puts the sums, then the signs and the tax system, and calls the driver; the variant with a basis
 * first begins the receipt and sends two tags. The outputs scripted by the fixture must then
 * appear as three memo lines. Bad input has to be refused before the first driver call, and a
 * non-zero result ends the sequence.
 */
#include "testprog/fn/fmuFNOperation2.h"

#include "tests/support/PageFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

class FNOperation2Test : public PageTest<TfmFNOperation2> {
protected:
    void SetUp() override
    {
        PageTest<TfmFNOperation2>::SetUp();
        // Both the current and the obsolete build call answer with the same outputs, so
        // ResultLines serves for either.
        Script().OnCall("FNBuildCorrectionReceipt2", Outputs).OnCall("FNBuildCorrectionReceipt", Outputs);
    }
    static int Outputs(ScriptedDriver& d)
    {
        d.Set("ReceiptNumber", 3);
        d.Set("DocumentNumber", 27);
        // The sign is a 32-bit value that the page shows unsigned: -2 becomes 4294967296 - 2 =
        // 4294967294, as ResultLines has it.
        d.Set("FiscalSign", -2);
        return 0;
    }
    // Keeps the lines that begin with the prefix, in their order. Searching backwards from
    // position 0 can match only at the start of the line.
    static Lines Filtered(const Lines& all, const std::string& prefix)
    {
        Lines kept;
        for (const std::string& line : all)
            if (line.rfind(prefix, 0) == 0)
                kept.push_back(line);
        return kept;
    }
};

const QStringList ResultLines = {
    " Номер чека              : 3",
    " Номер ФД                : 27",
    " Фискальный признак      : 4294967294",
};

Lines BuildLines(const Lines& summs, const Lines& tail)
{
    Lines lines = summs;
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

// The expected puts when only the first sum is filled. The numbering jumps from 12 to 17, and the
// order is part of the check.
Lines Summs(const std::string& summ1)
{
    Lines lines = {"put Summ1=" + summ1};
    for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 19, 20})
        lines.push_back("put Summ" + std::to_string(n) + "=0");
    return lines;
}

TEST_F(FNOperation2Test, TheBuildSetsItsSumsAndSignsInOrderAndListsTheResult)
{
    // The decimal comma is accepted, and the value is put as 100.5 without the trailing zero.
    SetText("edtSumm1", "100,50");
    Select("cbCorrectionType", 1);
    // The position is not the code: position 1 is sent as sign 3, while position 0, used in the
    // basis test, is sent as 1.
    Select("cbCalculationSign", 1);
    Click("btnBuildCorrectionReceipt2");
    EXPECT_EQ(Transcript(),
              BuildLines(Summs("100.5"), {"put AddTaxesEnabled=false", "put CorrectionType=1", "put CalculationSign=3",
                                          "put TaxType=1", "call FNBuildCorrectionReceipt2 -> 0"}));
    EXPECT_EQ(Memo(), ResultLines);
}

TEST_F(FNOperation2Test, TheTaxSystemIsOneShiftedByItsPosition)
{
    // Position 0 gives 1 and position 5 gives 1 << 5 = 32.
    const int codes[] = {1, 2, 4, 8, 16, 32};
    for (int index = 0; index < 6; ++index) {
        Select("cbTaxType", index);
        Recorder().Clear();
        Click("btnBuildCorrectionReceipt2");
        EXPECT_EQ(Filtered(Transcript(), "put TaxType="), Lines{"put TaxType=" + std::to_string(codes[index])})
            << index;
    }
    EXPECT_EQ(Text("cbTaxType"), "ПСН");
}

TEST_F(FNOperation2Test, TheBasisIsSentAsANumberAndADateAtMidnight)
{
    SetText("edtDocumentNumber", "12-A");
    // The time of day is set on purpose: the tag must carry the date alone, so 15:30:45 has to
    // come out as 00:00:00.
    Control<QDateEdit>("dtpDocumentDate")->setDateTime(QDateTime(QDate(2026, 3, 1), QTime(15, 30, 45)));
    Click("btnBuildCorrectionReceiptWithBasis");
    EXPECT_EQ(Transcript(),
              BuildLines({"call FNBeginCorrectionReceipt -> 0", "put TagNumber=1179", "put TagType=7",
                          "put TagValueStr=12-A", "call FNSendTag -> 0", "put TagNumber=1178", "put TagType=6",
                          "put TagValueDateTime=2026-03-01 00:00:00", "call FNSendTag -> 0"},
                         BuildLines(Summs("0"), {"put AddTaxesEnabled=false", "put CorrectionType=0",
                                                 "put CalculationSign=1", "put TaxType=1",
                                                 "call FNBuildCorrectionReceipt2 -> 0"})));
    EXPECT_EQ(Memo(), ResultLines);
}

TEST_F(FNOperation2Test, ABadAmountSendsNothing)
{
    // A sum near the end of the order is spoiled, so an empty transcript shows that the sums are
    // parsed before the first one is put, and also before FNBeginCorrectionReceipt.
    SetText("edtSumm18", "1.2.3");
    Click("btnBuildCorrectionReceiptWithBasis");
    Click("btnBuildCorrectionReceipt2");
    EXPECT_EQ(Transcript(), Lines{});
    ASSERT_EQ(Errors().size(), 2);
    EXPECT_TRUE(Errors()[0].contains("Summ18")) << Errors()[0].toStdString();
}

TEST_F(FNOperation2Test, EachStepStopsTheSequenceOnANonZeroResult)
{
    // Only the next FNSendTag fails, which must stop the second tag and the build. In the later
    // run both tags return 0 again.
    Script().Results("FNSendTag", {2});
    Click("btnBuildCorrectionReceiptWithBasis");
    EXPECT_EQ(Filtered(Transcript(), "call"), (Lines{"call FNBeginCorrectionReceipt -> 0", "call FNSendTag -> 2"}));
    EXPECT_EQ(Memo(), QStringList());
    EXPECT_TRUE(Errors().isEmpty());
    Recorder().Clear();
    // The single begin button uses up the 74, so the sequence started after it gets 0 and runs to
    // its end.
    Script().Results("FNBeginCorrectionReceipt", {74});
    Click("btnBeginCorrectionReceipt");
    Click("btnBuildCorrectionReceiptWithBasis");
    EXPECT_EQ(Filtered(Transcript(), "call"),
              (Lines{"call FNBeginCorrectionReceipt -> 74", "call FNBeginCorrectionReceipt -> 0",
                     "call FNSendTag -> 0", "call FNSendTag -> 0", "call FNBuildCorrectionReceipt2 -> 0"}));
}

TEST_F(FNOperation2Test, TheObsoleteBuildSendsTheSignAsTheReceiptType)
{
    SetText("edtSumm1", "7");
    // This build reads the first sum alone, so text that is no number in another edit must not
    // stop it.
    SetText("edtSumm5", "not read");
    Select("cbCalculationSign", 1);
    Click("btnBuildCorrectionReceipt");
    EXPECT_EQ(Transcript(), (Lines{"put Summ1=7", "put CheckType=3", "call FNBuildCorrectionReceipt -> 0"}));
    EXPECT_EQ(Memo(), ResultLines);
}

TEST_F(FNOperation2Test, NoCalculationSignRefusesTheBuild)
{
    // An index of -1 leaves the list without a selection. Each of the three build buttons must
    // then report the same error and send nothing.
    Control<QComboBox>("cbCalculationSign")->setCurrentIndex(-1);
    for (const char* button : {"btnBuildCorrectionReceipt2", "btnBuildCorrectionReceiptWithBasis",
                               "btnBuildCorrectionReceipt"})
        Click(button);
    EXPECT_EQ(Transcript(), Lines{});
    EXPECT_EQ(Errors(), QStringList({"Не выбран признак расчета", "Не выбран признак расчета",
                                     "Не выбран признак расчета"}));
}

} // namespace
