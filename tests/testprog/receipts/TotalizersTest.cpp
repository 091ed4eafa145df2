// The register pages on the scripted driver: single reads, the operation
// register dump with its pairs and its end, the cash register dumps, and
// the ways a dump stops.

#include "testprog/receipts/fmuCashTotalizer.h"
#include "testprog/receipts/fmuTotalizers.h"
#include "testprog/receipts/fmuWorkTotalizer.h"

#include "tests/support/PageFixture.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace {

// Amounts show the user's decimal point.
class CLocale {
public:
    // Fixes the decimal separator, so that texts such as "12.50" compare equal whatever the locale
    // of the machine.
    CLocale() { QLocale::setDefault(QLocale::c()); }
    ~CLocale() { QLocale::setDefault(FOld); }

private:
    // A default-constructed QLocale is the default locale of that moment. Members are built before
    // the constructor's body runs, so this keeps the locale from before the change, and the
    // destructor puts it back.
    QLocale FOld;
};

const QStringList Caption(const char* title)
{
    // Three lines, the first of them empty. Body and the memo indexes below skip exactly this
    // many.
    return {"", title, " ------------------------------------------------------"};
}

// Model parameter 71 (the register works with an FN) as the test says,
// for the register being read.
void WorksWithFN(ScriptedDriver& script, std::function<bool(int reg)> fn)
{
    script.OnCall("ReadModelParamValue", [fn](ScriptedDriver& d) {
        // The answer depends on the register number last put into the driver, so it can change in
        // the middle of a dump.
        d.Set("ModelParamValue", d.Int("ModelParamNumber") == 71 && fn(d.Int("RegisterNumber")));
        return 0;
    });
}

// Operation registers 0 .. count-1 holding contents(reg), then 51.
void OperationRegisters(ScriptedDriver& script, int count, std::function<int(int reg)> contents)
{
    script.OnCall("GetOperationReg", [count, contents](ScriptedDriver& d) {
        const int reg = d.Int("RegisterNumber");
        // Numbering starts at 0, so a count of 186 answers for 0 to 185 and gives 51 at 186.
        if (reg >= count)
            return 51;
        d.Set("ContentsOfOperationRegister", int32_t{contents(reg)});
        d.Set("NameOperationReg", "Регистр " + std::to_string(reg));
        return 0;
    });
}

QString OperationLine(int reg, int value)
{
    // Register 7 gives a blank, "  7.", the name padded to 50 characters, then " : " and the
    // value. The cash register dumps pad the name to 56.
    return QStringLiteral(" %1.").arg(reg, 3) + QStringLiteral("Регистр %1").arg(reg).leftJustified(50) +
           QStringLiteral(" : %1").arg(value);
}

class TotalizersTest : public PageTest<TfmTotalizers> {
protected:
    // A fixture member is built before SetUp and destroyed after TearDown, so the locale holds for
    // the whole life of the test.
    CLocale FLocale;
};

TEST_F(TotalizersTest, ReadsOneRegisterByNumber)
{
    // With this set, values are shown with two decimals, which applies even to the count: 5 reads
    // as 5.00.
    Script().Set("PointPosition", true);
    Script().OnCall("GetOperationReg", [](ScriptedDriver& d) {
        d.Set("ContentsOfOperationRegister", 5).Set("NameOperationReg", "Чеков продаж");
        return 0;
    });
    Script().OnCall("GetCashRegEx", [](ScriptedDriver& d) {
        d.Set("ContentsOfCashRegister", Currency::FromDouble(12.5)).Set("NameCashRegEx", "Итог ФН");
        return 0;
    });
    SetValue("seRegisterNumber", 144);
    Click("btnGetOperationReg");
    EXPECT_EQ(Text("edtRegName"), "Чеков продаж");
    EXPECT_EQ(Text("edtRegContent"), "5.00");   // the count as an amount
    SetValue("seRegisterNumber", 4100);
    Click("btnGetCashRegEx");
    EXPECT_EQ(Text("edtRegName"), "Итог ФН");
    EXPECT_EQ(Text("edtRegContent"), "12.50");
    EXPECT_EQ(Transcript(), Lines({"put RegisterNumber=144", "call GetOperationReg -> 0", "put RegisterNumber=4100",
                                   "call GetCashRegEx -> 0"}));

    // A failed read has to empty both fields, or the name and amount of register 4100 would seem
    // to belong to this one.
    Script().Results("GetCashReg", {51});
    Click("btnGetCashReg");
    EXPECT_EQ(Text("edtRegName"), "");
    EXPECT_EQ(Text("edtRegContent"), "");
    EXPECT_TRUE(Errors().isEmpty());
}

class WorkTotalizerTest : public PageTest<TfmWorkTotalizer> {
protected:
    // Drops the three caption lines, so an index into the result equals the register number.
    QStringList Body() const { return Memo().mid(3); }
};

TEST_F(WorkTotalizerTest, DumpEndsQuietlyAtTheEndCodeWithThePairTotals)
{
    WorksWithFN(Script(), [](int) { return true; });
    OperationRegisters(Script(), 186, [](int reg) { return reg; });
    Click("btnReadAll");
    EXPECT_EQ(Memo().mid(0, 3), Caption(" ОПЕРАЦИОННЫЕ РЕГИСТРЫ:"));
    const QStringList body = Body();
    ASSERT_EQ(body.size(), 186);   // registers 0 to 185, no error line
    EXPECT_EQ(body.first(), OperationLine(0, 0));
    EXPECT_EQ(body.last(), OperationLine(185, 185));
    // One call more than there are lines: the last one gets 51, which ends this dump without a
    // line of its own.
    EXPECT_EQ(Script().Calls("GetOperationReg"), 187);
    // The memo is left scrolled to its start, not at the line written last.
    EXPECT_EQ(Page().Memo->textCursor().position(), 0);
    EXPECT_TRUE(Control<QPushButton>("btnReadAll")->isEnabled());
    EXPECT_FALSE(Page().btnStop->isEnabled());
    EXPECT_TRUE(Errors().isEmpty());
}

struct PairCase {
    // The low half of the total; register 186 gives the high half.
    int first;    // contents of 185
    int second;   // contents of 186
    const char* total;
};

TEST_F(WorkTotalizerTest, PairsJoinTheirLowWordsIntoASigned32BitTotal)
{
    // The total is low16(first) + low16(second) * 65536, read as signed. 5 and 2 give 131072 + 5 =
    // 131077. 5 and 40000 give 2621440005, which is above the signed range, so 4294967296 comes
    // off and -1673527291 is left.
    const PairCase cases[] = {
        {5, 2, "131077"},
        {5, 40000, "-1673527291"},      // bit 15 of the second becomes the sign
        {0x12345, 0x10002, "140101"},   // only the low words count: 0x2345 and 2
    };
    WorksWithFN(Script(), [](int) { return true; });
    for (const PairCase& c : cases) {
        OperationRegisters(Script(), 187, [c](int reg) { return reg == 185 ? c.first : reg == 186 ? c.second : 0; });
        Click("btnReadAll");
        const QStringList body = Body();
        ASSERT_EQ(body.size(), 187);
        // The total stands on the line of the second register, after its full contents: 0x10002 is
        // printed as 65538 although only its low word, 2, enters the total.
        EXPECT_EQ(body[186], OperationLine(186, c.second) + " (Total: " + c.total + ")") << c.first << "/" << c.second;
        EXPECT_EQ(body[185], OperationLine(185, c.first));
    }
}

TEST_F(WorkTotalizerTest, PairsFollowTheRegisterKindAskedForEachRegister)
{
    // An FN register up to 189, an older one from 190 on.
    WorksWithFN(Script(), [](int reg) { return reg < 190; });
    OperationRegisters(Script(), 256, [](int) { return 1; });
    Click("btnReadAll");
    const QStringList body = Body();
    ASSERT_EQ(body.size(), 256);
    QList<int> totals;
    for (int reg = 0; reg < body.size(); ++reg)
        if (body[reg].contains("(Total:"))
            totals << reg;
    // 186 closes a pair of an FN register, while 196 and 198 lie in the range answered as the
    // older kind.
    EXPECT_EQ(totals, QList<int>({186, 196, 198}));
    // One kind read for each register; a kind kept from the first read would ignore the change at
    // 190.
    EXPECT_EQ(Script().Calls("ReadModelParamValue"), 256);
}

TEST_F(WorkTotalizerTest, DriverErrorEndsTheDumpWithItsLine)
{
    WorksWithFN(Script(), [](int) { return true; });
    OperationRegisters(Script(), 256, [](int) { return 7; });
    // Takes the place of the handler set on the line before, so register 3 fails while the others
    // answer 7.
    Script().OnCall("GetOperationReg", [](ScriptedDriver& d) {
        if (d.Int("RegisterNumber") == 3) {
            d.Set("ResultCodeDescription", "Нет связи");
            return 2;
        }
        d.Set("ContentsOfOperationRegister", 7).Set("NameOperationReg", "Регистр " + std::to_string(d.Int("RegisterNumber")));
        return 0;
    });
    Click("btnReadAll");
    const QStringList body = Body();
    // Registers 0 to 2 and the error line; nothing is read past the failure.
    ASSERT_EQ(body.size(), 4);
    EXPECT_EQ(body[2], OperationLine(2, 7));
    EXPECT_TRUE(body[3].startsWith("<Прервано в результате ошибки: 2 ")) << body[3].toStdString();
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkTotalizerTest, FailedKindReadLeavesTheAbortsMessage)
{
    OperationRegisters(Script(), 256, [](int) { return 1; });
    // The kind is read well for registers 0 and 1 and fails for register 2. This ends the dump
    // through an abort, whose message goes into the memo in place of the usual error line.
    Script().Results("ReadModelParamValue", {0, 0, 3});
    Click("btnReadAll");
    const QStringList body = Body();
    ASSERT_EQ(body.size(), 3);   // the line of the third register is never written
    EXPECT_EQ(body.last(), "Operation aborted");
}

TEST_F(WorkTotalizerTest, StopDuringTheDumpKeepsTheLinesRead)
{
    WorksWithFN(Script(), [](int) { return true; });
    OperationRegisters(Script(), 256, [](int) { return 1; });
    // Both flags start at the opposite of what is expected, so the test also fails if register 20
    // is never reached.
    bool stopWasEnabled = false;
    bool readWasEnabled = true;
    Script().OnCall("GetOperationReg", [&](ScriptedDriver& d) {
        const int reg = d.Int("RegisterNumber");
        if (reg == 20) {
            stopWasEnabled = Page().btnStop->isEnabled();
            readWasEnabled = Control<QPushButton>("btnReadAll")->isEnabled();
            // The click waits in the event queue: the dump sees it after this register.
            QMetaObject::invokeMethod(Page().btnStop, &QPushButton::click, Qt::QueuedConnection);
        }
        d.Set("ContentsOfOperationRegister", 1).Set("NameOperationReg", "Регистр " + std::to_string(reg));
        return 0;
    });
    Click("btnReadAll");
    EXPECT_TRUE(stopWasEnabled);
    EXPECT_FALSE(readWasEnabled);
    const QStringList body = Body();
    // Registers 0 to 20 and the line that tells of the stop.
    ASSERT_EQ(body.size(), 22);
    EXPECT_EQ(body[20], OperationLine(20, 1));
    EXPECT_EQ(body[21], "<Прервано пользователем>");
    EXPECT_FALSE(Page().btnStop->isEnabled());

    // The next dump starts afresh.
    OperationRegisters(Script(), 2, [](int) { return 1; });
    // A stop request left over from the last dump would end this one early; instead both registers
    // are listed.
    Click("btnReadAll");
    EXPECT_EQ(Body().size(), 2);
}

TEST_F(WorkTotalizerTest, ClosingTheWindowStopsTheDumpBeforeThePageGoes)
{
    WorksWithFN(Script(), [](int) { return true; });
    Script().OnCall("GetOperationReg", [this](ScriptedDriver& d) {
        const int reg = d.Int("RegisterNumber");
        // The window closes while the dump is still inside a driver call. The page has to outlive
        // that call: register 5 still gets its line, then the dump ends as if stopped by the user.
        if (reg == 5)
            Page().window()->close();
        d.Set("ContentsOfOperationRegister", 1).Set("NameOperationReg", "Регистр " + std::to_string(reg));
        return 0;
    });
    Click("btnReadAll");
    const QStringList body = Body();
    ASSERT_EQ(body.size(), 7);
    EXPECT_EQ(body.last(), "<Прервано пользователем>");
}

class CashTotalizerTest : public PageTest<TfmCashTotalizer> {
protected:
    CLocale FLocale;
};

TEST_F(CashTotalizerTest, CountRegistersShowCountsAndTheOthersAmounts)
{
    // The count registers are not one unbroken range: 4231 lies between 4228 and 4361 and holds an
    // amount.
    EXPECT_TRUE(TfmCashTotalizer::IsCountRegister(4228));
    EXPECT_TRUE(TfmCashTotalizer::IsCountRegister(4361));
    EXPECT_FALSE(TfmCashTotalizer::IsCountRegister(4231));
    EXPECT_FALSE(TfmCashTotalizer::IsCountRegister(4096));

    Script().Set("PointPosition", true);
    Script().OnCall("GetCashRegEx", [](ScriptedDriver& d) {
        const int reg = d.Int("RegisterNumber");
        if (reg > 4231)
            return 51;
        d.Set("ContentsOfCashRegister", Currency::FromDouble(3)).Set("NameCashRegEx", "Р" + std::to_string(reg));
        return 0;
    });
    Click("btnReadCashRegEx");
    const QStringList memo = Memo();
    EXPECT_EQ(memo.mid(0, 3), Caption(" ДЕНЕЖНЫЕ РЕГИСТРЫ (К):"));
    ASSERT_EQ(memo.size(), 3 + 136 + 1);   // 4096 to 4231, then the error: 51 is no end here
    // The memo index is 3 caption lines plus the offset from 4096, here 3 + 132. Both registers
    // hold 3, and with PointPosition set the amount shows decimals while the count does not.
    EXPECT_EQ(memo[3 + 4228 - 4096], " 4228." + QString("Р4228").leftJustified(56) + " : 3");
    EXPECT_EQ(memo[3 + 4231 - 4096], " 4231." + QString("Р4231").leftJustified(56) + " : 3.00");
    EXPECT_TRUE(memo.last().startsWith("<Прервано в результате ошибки: 51 "));
}

TEST_F(CashTotalizerTest, CashRegistersAndTheSynchronisation)
{
    // Every register answers here, so the dump has to stop by its own limit of 256 registers.
    Script().OnCall("GetCashReg", [](ScriptedDriver& d) {
        d.Set("ContentsOfCashRegister", Currency::FromDouble(1)).Set("NameCashReg", "Наличность");
        return 0;
    });
    Click("btnReadCashReg");
    const QStringList memo = Memo();
    ASSERT_EQ(memo.size(), 3 + 256);
    // PointPosition is not set in this test, so the amount has no decimals.
    EXPECT_EQ(memo[3], "   0." + QString("Наличность").leftJustified(56) + " : 1");
    EXPECT_EQ(Script().Calls("GetCashReg"), 256);

    Recorder().Clear();
    Script().Results("FNCountersSync", {2});
    Click("btnFNCountersSync");
    // The synchronisation is a single call with no register read around it, and its code 2 raises
    // no error.
    EXPECT_EQ(Transcript(), Lines({"call FNCountersSync -> 2"}));
    EXPECT_FALSE(Page().btnStop->isEnabled());
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
