// Whole roads through the wizard on the simulated driver, as a new user
// takes them: connected over TCP, the FN's archive closed after the shift
// and the unsent documents; a register without a serial number given one.

#include "tests/support/ScopedEnv.h"
#include "tests/support/WizardFixture.h"
#include "wizard/PageClasses.h"
#include "wizard/WizardDriver.h"

#include <QRegularExpression>

#include <optional>

namespace {

class SimulatedRoadTest : public SimulatedWizardFixture {
protected:
    // Page 0, the port type (TCP), the TCP page's link check: the work type.
    void ConnectOverTCP()
    {
        Start();
        Next();
        SelectRow("listBox", 1);
        Next();
        ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TfmTCPParams));
        Click("btnCheckConnection");
        ASSERT_TRUE(Enabled("btnNext")) << Text("lblInfo").toStdString();
        Next();
        ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectWorkType));
    }
    // The unsent documents the status page shows; none when it shows none.
    std::optional<int> UnsentShown()
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\((\\d+) шт\\.\\)")).match(Text("lblOFDStatus"));
        return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
    }
    int LastDocument()
    {
        TKelvo& d = RequireDriver();
        EXPECT_EQ(d.FNGetStatus(), 0);
        return d.DocumentNumber();
    }
};

TEST_F(SimulatedRoadTest, TheArchiveClosesAfterTheShiftAndTheUnsentDocuments)
{
    const ScopedEnv unsent("KELVO_SIMOFDUNSENT", "2");
    ConnectOverTCP();
    ASSERT_EQ(RequireDriver().OpenSession(), 0);

    SelectRow("listBox", 4); // "Закрытие архива ФН"
    Next();
    ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TFmCheckStatusBeforeCloseFN));
    EXPECT_FALSE(Text("lblTimeKKT").isEmpty());
    EXPECT_FALSE(Text("lblTimePC").isEmpty());
    EXPECT_EQ(Text("lblOFDStatus"), "Внимание! Смена не закрыта.\nПродолжение невозможно");
    EXPECT_FALSE(Enabled("btnNext"));

    Click("btnCloseSession");
    EXPECT_FALSE(Enabled("btnCloseSession"));
    // The documents leave one by one as the user refreshes.
    std::vector<int> seen;
    while (const std::optional<int> count = UnsentShown()) {
        seen.push_back(*count);
        ASSERT_LT(seen.size(), 10u);
        EXPECT_FALSE(Enabled("btnNext"));
        Click("btnUpdataState");
    }
    ASSERT_GE(seen.size(), 2u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], seen[i - 1] - 1);
    EXPECT_EQ(seen.back(), 1);
    EXPECT_EQ(Text("lblOFDStatus"),
              "Смена закрыта. Все сообщения отправлены в ОФД.\nНажмите \"Далее\" для продолжения");
    EXPECT_TRUE(Enabled("btnNext"));

    Next();
    ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TfmBeforeCloseFN));
    EXPECT_TRUE(WizardDriver->OFDExchangeSuspended());
    SetText("edtCashier", "Иванов, администратор");
    const int before = LastDocument();
    Next();
    ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TfmCloseFN));
    EXPECT_EQ(Text("lblStatus"), "Архив ФН успешно закрыт ");
    EXPECT_FALSE(Enabled("btnPrev"));
    const int closing = LastDocument();
    EXPECT_EQ(closing, before + 1);
    EXPECT_TRUE(RequireDriver().FNLifeState() & 4);

    Next();
    ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectWorkType));
    // Back and Next again close nothing more.
    Back();
    EXPECT_EQ(ShownIndex(), 0);
    Next();
    EXPECT_EQ(ShownIndex(), IndexOf(PageClass::TfmSelectPortType));
    EXPECT_EQ(LastDocument(), closing);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

TEST_F(SimulatedRoadTest, ARegisterWithoutSerialTakesOne)
{
    const ScopedEnv serial("KELVO_SIMSERIALNUMBER", "0000000000");
    const ScopedEnv state("KELVO_SIMFNSTATE", "ready");
    ConnectOverTCP();
    SelectRow("listBox", 0); // "Регистрация новой ККТ"
    Next();
    ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TFmCheckStatusBeforeRegistration));
    ASSERT_TRUE(Enabled("btnNext")) << Text("lblOFDStatus").toStdString();
    Next();
    ASSERT_EQ(ShownIndex(), IndexOf(PageClass::TfmEnterSerial));
    EXPECT_TRUE(Enabled("edtSerial"));
    SetText("edtSerial", "0012345678");
    Next();
    ASSERT_EQ(Dialogs().Transcript.size(), 1);
    EXPECT_TRUE(Dialogs().Transcript[0].contains("Заводской номер успешно введен!"));
    TKelvo& d = RequireDriver();
    ASSERT_EQ(d.ReadSerialNumber(), 0);
    EXPECT_EQ(d.SerialNumber(), "0012345678");
    // A second serial is refused by the register itself.
    d.setSerialNumber("0099999999");
    EXPECT_NE(d.SetSerialNumber(), 0);
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join("\n").toStdString();
}

} // namespace
