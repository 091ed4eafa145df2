// The simulated register's ware base, presenter and non-clearable sums.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

using namespace kelvo;

// Fails the test when the dispatch call itself fails; the register's result code is handed back,
// because several tests expect a particular error.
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

Currency Money(double value)
{
    return Currency::FromDouble(value);
}

// Leaves a closed receipt for two units, so its total is twice the price: a price of 10 sells for
// 20. A ware code of 0 switches the ware base off for the sale. The properties it sets, WareCode
// and Summ1 among them, stay changed afterwards, so callers put their own again.
void SellAndClose(SimDriver& sim, double price, int wareCode)
{
    Put(sim, prop::Price, Money(price));
    Put(sim, prop::Quantity, 2.0);
    Put(sim, prop::Department, int32_t{1});
    Put(sim, prop::UseWareCode, wareCode != 0);
    Put(sim, prop::WareCode, int32_t{wareCode});
    ASSERT_EQ(Call(sim, method::Sale), 0);
    // The payment equals the total exactly, so no change is due.
    Put(sim, prop::Summ1, Money(price * 2));
    ASSERT_EQ(Call(sim, method::CloseCheck), 0);
}

TEST(SimWares, KeepsWhatIsWrittenAndChecksRanges)
{
    SimDriver sim{SimScript()};
    // Nothing has been stored under this code yet, and reading it gives NoMoreData, the same
    // answer as after a removal.
    Put(sim, prop::WareCode, int32_t{12});
    EXPECT_EQ(Call(sim, method::ReadWare), code::NoMoreData);
    Put(sim, prop::Department, int32_t{3});
    Put(sim, prop::Price, Money(12.5));
    Put(sim, prop::StringForPrinting, std::string("Булка"));
    Put(sim, prop::Tax2, int32_t{3});
    ASSERT_EQ(Call(sim, method::UpdateWare), 0);
    // Department and Tax2 are overwritten, so the 3 found in each below can only have come from
    // the ware base.
    Put(sim, prop::Department, int32_t{0});
    Put(sim, prop::Tax2, int32_t{0});
    ASSERT_EQ(Call(sim, method::ReadWare), 0);
    EXPECT_EQ(sim.Props().Int(prop::Department), 3);
    EXPECT_EQ(sim.Props().Value(prop::Price).AsCurrency(), Money(12.5));
    EXPECT_EQ(sim.Props().Str(prop::StringForPrinting), "Булка");
    EXPECT_EQ(sim.Props().Int(prop::Tax2), 3);

    Put(sim, prop::Tax2, int32_t{5});
    EXPECT_EQ(Call(sim, method::UpdateWare), code::InvalidParameter);
    // The tax is made valid again before the code is set to 0, so each of the two refusals has a
    // single cause.
    Put(sim, prop::Tax2, int32_t{0});
    Put(sim, prop::WareCode, int32_t{0});
    EXPECT_EQ(Call(sim, method::UpdateWare), code::InvalidParameter);

    // The refused updates did not disturb ware 12: it can still be removed, once.
    Put(sim, prop::WareCode, int32_t{12});
    EXPECT_EQ(Call(sim, method::RemoveWare), 0);
    EXPECT_EQ(Call(sim, method::ReadWare), code::NoMoreData);
    EXPECT_EQ(Call(sim, method::RemoveWare), code::NoMoreData);
}

TEST(SimWares, RegistersGrowWithTheWaresSales)
{
    SimDriver sim{SimScript()};
    // The ware has to be in the base before the sale names it.
    Put(sim, prop::WareCode, int32_t{5});
    ASSERT_EQ(Call(sim, method::UpdateWare), 0);
    SellAndClose(sim, 10, 5);
    // A sale without a ware code adds 2 to the session but must not reach ware 5, whose register
    // stays at 10 * 2 = 20.
    SellAndClose(sim, 1, 0);
    Put(sim, prop::WareCode, int32_t{5});
    ASSERT_EQ(Call(sim, method::GetWareBaseCashRegs), 0);
    EXPECT_EQ(sim.Props().Value(prop::RegSaleSession).AsCurrency(), Money(20));
    EXPECT_EQ(sim.Props().Value(prop::RegSaleRec).AsCurrency(), Currency());
    EXPECT_EQ(sim.Props().Value(prop::RegBuySession).AsCurrency(), Currency());
}

TEST(SimWares, NonClearableSumsGrowWithClosedReceipts)
{
    SimDriver sim{SimScript()};
    // The starting sum is read rather than assumed to be zero; the checks below compare only the
    // growth, 7.5 * 2 = 15.
    ASSERT_EQ(Call(sim, method::FNGetNonClearableSumm), 0);
    const Currency before = sim.Props().Value(prop::Summ1).AsCurrency();
    SellAndClose(sim, 7.5, 0);
    ASSERT_EQ(Call(sim, method::FNGetNonClearableSumm), 0);
    EXPECT_EQ(sim.Props().Value(prop::Summ1).AsCurrency(), before + Money(15));
    // Receipt type 1 selects the same sum as the plain method, and type 6 is out of range.
    Put(sim, prop::CheckType, int32_t{1});
    ASSERT_EQ(Call(sim, method::FNGetNonClearableSummEx), 0);
    EXPECT_EQ(sim.Props().Value(prop::Summ1).AsCurrency(), before + Money(15));
    Put(sim, prop::CheckType, int32_t{6});
    EXPECT_EQ(Call(sim, method::FNGetNonClearableSummEx), code::InvalidParameter);
}

TEST(SimWares, PresenterTakesTheReceiptUntilItIsIssued)
{
    SimDriver sim{SimScript()};
    EXPECT_FALSE(sim.Props().Bool(prop::PresenterIn));
    SellAndClose(sim, 1, 0);
    EXPECT_TRUE(sim.Props().Bool(prop::PresenterIn));
    // Output type 1 leaves the receipt inside the presenter, while type 0 moves it from
    // PresenterIn to PresenterOut. OpenScreen then clears PresenterOut.
    Put(sim, prop::ReceiptOutputType, int32_t{1});
    ASSERT_EQ(Call(sim, method::OutputReceipt), 0);
    EXPECT_TRUE(sim.Props().Bool(prop::PresenterIn));
    Put(sim, prop::ReceiptOutputType, int32_t{0});
    ASSERT_EQ(Call(sim, method::OutputReceipt), 0);
    EXPECT_FALSE(sim.Props().Bool(prop::PresenterIn));
    EXPECT_TRUE(sim.Props().Bool(prop::PresenterOut));
    ASSERT_EQ(Call(sim, method::OpenScreen), 0);
    EXPECT_FALSE(sim.Props().Bool(prop::PresenterOut));
    Put(sim, prop::ReceiptOutputType, int32_t{3});
    EXPECT_EQ(Call(sim, method::OutputReceipt), code::InvalidParameter);
}

TEST(SimUserFont, LoadedAsFontNineHashedAndReset)
{
    SimDriver sim{SimScript()};
    QTemporaryDir dir;
    const std::string name = dir.filePath("font_9.spf").toStdString();
    Put(sim, prop::FileName, name);
    // The file does not exist yet, so the load is refused.
    EXPECT_EQ(Call(sim, method::LoadFont), code::InvalidParameter);
    {
        // The enclosing block closes the stream, so the bytes are on disk before LoadFont reads
        // them.
        std::ofstream file(name, std::ios::binary);
        file << "font bytes";
    }
    ASSERT_EQ(Call(sim, method::LoadFont), 0);
    Put(sim, prop::FontType, int32_t{9});
    ASSERT_EQ(Call(sim, method::GetFontMetrics), 0);
    // The loaded font raises the count from 7 to 8, although it is addressed as number 9.
    EXPECT_EQ(sim.Props().Int(prop::FontCount), 8);
    EXPECT_EQ(sim.Props().Int(prop::CharWidth), 8);
    ASSERT_EQ(Call(sim, method::ReadFontHash), 0);
    // Sixteen hex digits stand for eight bytes.
    EXPECT_EQ(sim.Props().Str(prop::FontHashHex).size(), 16u);
    ASSERT_EQ(Call(sim, method::ResetFont), 0);
    EXPECT_EQ(Call(sim, method::GetFontMetrics), code::InvalidParameter);
    // FontType still names the font just removed, so a built-in one is selected before the count
    // can be read again.
    Put(sim, prop::FontType, int32_t{1});
    ASSERT_EQ(Call(sim, method::GetFontMetrics), 0);
    EXPECT_EQ(sim.Props().Int(prop::FontCount), 7);
}

} // namespace
