// The simulated register's session, its reports and registers, and the
// port lock as the report, register and test receipt pages use them.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "tests/support/ScopedEnv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace kelvo;

int Call(SimDriver& sim, com::DispId id)
{
    com::OleVariant result;
    EXPECT_FALSE(sim.Invoke(id, {}, result).Failed());
    return result.AsInt();
}

void Put(SimDriver& sim, com::DispId id, com::OleVariant value)
{
    ASSERT_FALSE(sim.PutProperty(id, value).Failed());
}

// Reads one operation register. The number goes in through RegisterNumber and the contents are
// returned by value, so a later read cannot change a result already taken.
int OperationReg(SimDriver& sim, int reg)
{
    Put(sim, prop::RegisterNumber, int32_t{reg});
    EXPECT_EQ(Call(sim, method::GetOperationReg), 0) << reg;
    return sim.Props().Int(prop::ContentsOfOperationRegister);
}

// The method is a parameter because GetCashReg and GetCashRegEx use the same two properties but
// accept different register numbers.
Currency CashReg(SimDriver& sim, com::DispId method, int reg)
{
    Put(sim, prop::RegisterNumber, int32_t{reg});
    EXPECT_EQ(Call(sim, method), 0) << reg;
    return sim.Props().Value(prop::ContentsOfCashRegister).AsCurrency();
}

Currency Money(double value)
{
    return Currency::FromDouble(value);
}

// Adds one item of quantity 1 and opens a sale receipt if none is open. Department and tax decide
// which registers the amount is counted in.
void Sell(SimDriver& sim, double price, int department, int tax)
{
    Put(sim, prop::Price, Money(price));
    Put(sim, prop::Quantity, 1.0);
    Put(sim, prop::Department, int32_t{department});
    Put(sim, prop::Tax1, int32_t{tax});
    ASSERT_EQ(Call(sim, method::Sale), 0);
}

TEST(SimSession, StaysOpenUntilTheZReportWhichClearsIt)
{
    SimDriver sim{SimScript()};
    // Remembered as a starting point, so the test does not depend on the number a new register
    // begins with. The report without clearing and the refused calls must not add to it.
    const int document = sim.Props().Int(prop::OpenDocumentNumber);
    ASSERT_EQ(Call(sim, method::OpenSession), 0);
    EXPECT_EQ(sim.Props().Int(prop::ECRMode), mode::SessionOpen);
    EXPECT_EQ(Call(sim, method::OpenSession), 0x3C);   // already open

    Sell(sim, 12.5, 2, 1);
    Sell(sim, 7.5, 2, 1);
    // A Z report must not close the session over an unfinished receipt. The receipt survives the
    // refusal and is paid below.
    EXPECT_EQ(Call(sim, method::PrintReportWithCleaning), code::ReceiptOpen);
    // The items come to 12.5 + 7.5 = 20. Of the 50 paid, 30 goes back as change, so the cash
    // registers grow by 20; the drawer goes from 10000 to 10020.
    Put(sim, prop::Summ1, Money(50));
    ASSERT_EQ(Call(sim, method::CloseCheck), 0);

    EXPECT_EQ(OperationReg(sim, 1), 2);      // two sales in department 2
    EXPECT_EQ(OperationReg(sim, 144), 1);    // one sale receipt
    EXPECT_EQ(CashReg(sim, method::GetCashReg, 1), Money(20));
    EXPECT_EQ(CashReg(sim, method::GetCashReg, 72), Money(20));   // paid in cash, less the change
    EXPECT_EQ(CashReg(sim, method::GetCashReg, 88), Money(20));   // tax 1
    EXPECT_EQ(CashReg(sim, method::GetCashReg, 241), Money(10020));
    EXPECT_EQ(CashReg(sim, method::GetCashRegEx, 4096 + 1), Money(20));

    // The report without clearing leaves the registers as they were, which the second read of
    // register 1 confirms before the Z report sets it to zero.
    ASSERT_EQ(Call(sim, method::PrintReportWithoutCleaning), 0);
    EXPECT_EQ(OperationReg(sim, 1), 2);
    ASSERT_EQ(Call(sim, method::PrintReportWithCleaning), 0);
    EXPECT_EQ(sim.Props().Int(prop::ECRMode), mode::SessionClosed);
    EXPECT_EQ(OperationReg(sim, 1), 0);
    EXPECT_EQ(CashReg(sim, method::GetCashReg, 1), Currency());
    EXPECT_EQ(CashReg(sim, method::GetCashReg, 241), Money(10020));   // the drawer keeps its cash
    // Session opening, receipt, Z report.
    EXPECT_EQ(sim.Props().Int(prop::OpenDocumentNumber), document + 3);
}

TEST(SimSession, ZReportThroughTheBuffer)
{
    SimDriver sim{SimScript()};
    EXPECT_EQ(Call(sim, method::PrintZReportFromBuffer), code::NoMoreData);   // empty buffer
    Call(sim, method::OpenSession);
    // This call closes the session and keeps the report for later. The buffer takes one report,
    // and printing it empties the buffer again.
    ASSERT_EQ(Call(sim, method::PrintZReportInBuffer), 0);
    EXPECT_EQ(sim.Props().Int(prop::ECRMode), mode::SessionClosed);
    EXPECT_EQ(Call(sim, method::PrintZReportInBuffer), code::NotInThisMode);   // one waits already
    EXPECT_EQ(Call(sim, method::PrintZReportFromBuffer), 0);
    EXPECT_EQ(Call(sim, method::PrintZReportFromBuffer), code::NoMoreData);
}

TEST(SimSession, OperationRegistersEndAfterTheLastWithPairsInHalves)
{
    // Register 185 gives the low half and 186 the high half. The shift binds tighter than the
    // bitwise or, so the sum is 4464 + 1 x 65536 = 70000.
    SimDriver sim{SimScript()};
    // The running document count passes 65535: its halves are 4464 and 1.
    EXPECT_EQ(OperationReg(sim, 185) | OperationReg(sim, 186) << 16, 70000);
    // The language does not fix which of the two halves was read last, so the check looks for the
    // part of the name they share.
    EXPECT_NE(sim.Props().Str(prop::NameOperationReg).find("Сквозной номер документа"), std::string::npos);
    Put(sim, prop::RegisterNumber, int32_t{212});
    EXPECT_EQ(Call(sim, method::GetOperationReg), code::PastLastRegister);
    Put(sim, prop::RegisterNumber, int32_t{4491});
    EXPECT_EQ(Call(sim, method::GetCashRegEx), code::PastLastRegister);
    // 4000 is refused although it is lower than 4097, which can be read: the extended numbers do
    // not run without gaps.
    Put(sim, prop::RegisterNumber, int32_t{4000});
    EXPECT_EQ(Call(sim, method::GetCashRegEx), code::PastLastRegister);
}

TEST(SimSession, CountRegistersHoldCounts)
{
    SimDriver sim{SimScript()};
    Call(sim, method::OpenSession);
    // A count comes back through the same currency property as an amount, so one receipt reads as
    // 1.0000.
    Sell(sim, 1, 1, 0);
    Put(sim, prop::Summ1, Money(1));
    ASSERT_EQ(Call(sim, method::CloseCheck), 0);
    EXPECT_EQ(CashReg(sim, method::GetCashRegEx, 4228), Money(1));   // one sale receipt, as a count
}

TEST(SimSession, CalculationStateReportCountsUnconfirmedDocuments)
{
    SimDriver sim{SimScript()};
    ASSERT_EQ(Call(sim, method::FNBuildCalculationStateReport), 0);
    const int count = sim.Props().Int(prop::DocumentCount);
    EXPECT_GT(count, 0);
    // Dates are counted in days from 30 December 1899, so 40000 falls in July 2009.
    EXPECT_GT(sim.Props().Value(prop::Date).AsDate().Value, 40000);   // a real date
    // The sign is a 32-bit value above 2^31.
    EXPECT_GT(static_cast<uint32_t>(sim.Props().Int(prop::FiscalSign)), 2'147'483'648u);
    // The first report is itself a document that has not been confirmed, so the second one finds
    // one more.
    ASSERT_EQ(Call(sim, method::FNBuildCalculationStateReport), 0);
    EXPECT_EQ(sim.Props().Int(prop::DocumentCount), count + 1);   // the report itself
}

TEST(SimSession, ModelIdentifierAndKeyUpdateFromConfiguration)
{
    {
        // With no variables set the model identifier is 16. This driver lives in its own block, so
        // the configured one below is created separately.
        SimDriver sim{SimScript()};
        Put(sim, prop::ModelParamNumber, int32_t{32});
        ASSERT_EQ(Call(sim, method::ReadModelParamValue), 0);
        EXPECT_EQ(sim.Props().Value(prop::ModelParamValue).AsInt(), 16);
    }
    // The three variables are set before the driver is constructed and stay set until the test
    // ends. The model identifier replaces just parameter 32; the two key update values appear in
    // the status answer.
    ScopedEnv model("KELVO_SIMMODELID", "254");
    ScopedEnv result("KELVO_SIMUPDATEKEYSRESULTCODE", "0");
    ScopedEnv status("KELVO_SIMUPDATEKEYSSTATUS", "13");
    SimDriver sim{SimScript()};
    Put(sim, prop::ModelParamNumber, int32_t{32});
    ASSERT_EQ(Call(sim, method::ReadModelParamValue), 0);
    EXPECT_EQ(sim.Props().Value(prop::ModelParamValue).AsInt(), 254);
    Put(sim, prop::ModelParamNumber, int32_t{71});
    ASSERT_EQ(Call(sim, method::ReadModelParamValue), 0);
    EXPECT_TRUE(sim.Props().Value(prop::ModelParamValue).AsBool());   // other parameters stay
    ASSERT_EQ(Call(sim, method::GetShortECRStatus), 0);
    EXPECT_EQ(sim.Props().Int(prop::UpdateKeysResultCode), 0);
    EXPECT_EQ(sim.Props().Int(prop::UpdateKeysStatus), 13);
}

// Gives each test an empty runtime directory, so port locks held elsewhere on the machine do not
// interfere. FRuntime must be declared before FEnv, which uses its path; members are destroyed in
// reverse, so the variable is restored before the directory is removed.
class SimPortLock : public ::testing::Test {
protected:
    QTemporaryDir FRuntime;
    ScopedEnv FEnv{"XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit().constData()};
};

TEST_F(SimPortLock, OneHolderPerPortAcrossDriverObjects)
{
    SimDriver first{SimScript()};
    SimDriver second{SimScript()};
    Put(first, prop::ComNumber, int32_t{3});
    Put(second, prop::ComNumber, int32_t{3});
    ASSERT_EQ(Call(first, method::LockPort), 0);
    // Locking again from the same object succeeds and does not need a second unlock: one
    // UnlockPort below is enough to let the other object in.
    EXPECT_EQ(Call(first, method::LockPort), 0);   // its own lock
    EXPECT_EQ(Call(second, method::LockPort), code::DeviceBusy);
    EXPECT_EQ(second.Props().Str(prop::ResultCodeDescription), "Порт занят другой программой");
    Put(second, prop::ComNumber, int32_t{4});
    EXPECT_EQ(Call(second, method::LockPort), 0);   // another port
    Put(second, prop::ComNumber, int32_t{3});
    ASSERT_EQ(Call(first, method::UnlockPort), 0);
    EXPECT_EQ(Call(second, method::LockPort), 0);
}

TEST_F(SimPortLock, FreedWithTheDriverObject)
{
    {
        SimDriver first{SimScript()};
        // ComNumber is not put, so both objects use the port a new driver starts with. The first
        // is destroyed at the end of the block without calling UnlockPort, and that alone must
        // free the port.
        ASSERT_EQ(Call(first, method::LockPort), 0);
    }
    SimDriver second{SimScript()};
    EXPECT_EQ(Call(second, method::LockPort), 0);
}

TEST(SimDrawer, OpensDrawersZeroAndOne)
{
    SimDriver sim{SimScript()};
    // Naming std::pair in the first entry fixes the element type for the bare braces after it. The
    // numbers tested lie on both sides of the valid range 0 to 1.
    for (auto [drawer, expected] : {std::pair{0, 0}, {1, 0}, {2, code::InvalidParameter}, {-1, code::InvalidParameter}}) {
        Put(sim, prop::DrawerNumber, int32_t{drawer});
        EXPECT_EQ(Call(sim, method::OpenDrawer), expected) << drawer;
    }
}

} // namespace
