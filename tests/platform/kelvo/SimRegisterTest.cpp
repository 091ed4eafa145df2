// The simulated register as the status and connection pages see it.

#include "platform/kelvo/RegisterErrors.h"
#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace kelvo;

// The driver is a parameter rather than a fixture member, so a test decides when it is created.
// The return value is the register's answer code; a failure of the call itself is reported as a
// test failure.
int Call(SimDriver& sim, com::DispId id)
{
    com::OleVariant result;
    EXPECT_FALSE(sim.Invoke(id, {}, result).Failed());
    return result.AsInt();
}

// ASSERT leaves just this helper, not the test that called it, so a refused property is reported
// but the test goes on.
void Put(SimDriver& sim, com::DispId id, com::OleVariant value)
{
    ASSERT_FALSE(sim.PutProperty(id, value).Failed());
}

TEST(SimRegister, DescribesEveryErrorCode)
{
    SimDriver sim{SimScript()};
    // Error codes fill one byte, so 0 to 255 must all have a text, if only a general one, and 256
    // is the first value refused as a parameter.
    for (int code = 0; code <= 255; ++code) {
        Put(sim, prop::ErrorCode, int32_t{code});
        ASSERT_EQ(Call(sim, method::ReadErrorDescription), 0) << code;
        ASSERT_FALSE(sim.Props().Str(prop::ErrorDescription).empty()) << code;
    }
    Put(sim, prop::ErrorCode, int32_t{256});
    EXPECT_EQ(Call(sim, method::ReadErrorDescription), code::InvalidParameter);

    // The register's texts are the ones its result codes carry.
    for (int code : {code::NoMoreData, code::PrintingBusy, code::PastLastRegister, code::NotSupported,
                     code::DeviceBusy, code::PreviousCommandPrinting, code::NoSuchTable, code::InvalidParameter, 0x6B})
        EXPECT_EQ(RegisterErrorText(code), ResultCodeDescription(code)) << code;
    EXPECT_EQ(RegisterErrorText(0x6B), "Нет чековой ленты");
    // 0xFE is 254, a code without a text of its own. The two functions then build different
    // sentences around the number, so the equality checked above holds for the listed codes and
    // not for the whole range.
    EXPECT_EQ(RegisterErrorText(0xFE), "Код ошибки 254 устройством не описан");
    EXPECT_EQ(ResultCodeDescription(0xFE), "Ошибка устройства (код 254)");
}

TEST(SimRegister, StatusFlagsFollowTheSensors)
{
    SimDriver sim{SimScript()};
    ASSERT_EQ(Call(sim, method::GetECRStatus), 0);
    // Receipt roll, its optical sensor and lever, two decimals, precise quantity.
    EXPECT_EQ(sim.Props().Int(prop::ECRFlags), 0x8292);
    EXPECT_EQ(sim.Props().Int(prop::FMFlags), 0);

    sim.Props().Set(prop::IsDrawerOpen, true);
    // The results are not checked here. If one of these calls failed, the session flag or the
    // count of two operations below would show it. The sales use whatever price and quantity the
    // driver starts with.
    Call(sim, method::OpenSession);
    Call(sim, method::Sale);
    Call(sim, method::Sale);
    ASSERT_EQ(Call(sim, method::GetShortECRStatus), 0);
    // The drawer adds bit 11 and leaves the other flags alone: 0x8292 | 0x0800 = 0x8A92.
    EXPECT_EQ(sim.Props().Int(prop::ECRFlags), 0x8292 | 0x0800);
    EXPECT_EQ(sim.Props().Int(prop::FMFlags), 0x40);   // the session is open
    // The count belongs to the open receipt: two sales give 2, and it is back at 0 once CloseCheck
    // has run.
    EXPECT_EQ(sim.Props().Int(prop::QuantityOfOperations), 2);
    EXPECT_EQ(sim.Props().Int(prop::PreviousECRMode), 4);
    Call(sim, method::CloseCheck);
    Call(sim, method::GetShortECRStatus);
    EXPECT_EQ(sim.Props().Int(prop::QuantityOfOperations), 0);
    EXPECT_EQ(sim.Props().Int(prop::PreviousECRMode), 8);
}

TEST(SimRegister, ExchangeParametersPerInterface)
{
    SimDriver sim{SimScript()};
    // PortNumber selects the interface whose settings are read or written, and it must be put
    // before either call. The values themselves pass through the shared BaudRate, Timeout and
    // TCPPort properties.
    Put(sim, prop::PortNumber, int32_t{128});
    ASSERT_EQ(Call(sim, method::GetExchangeParam), 0);
    EXPECT_EQ(sim.Props().Int(prop::TCPPort), 7778);

    Put(sim, prop::BaudRate, int32_t{3});
    Put(sim, prop::Timeout, int32_t{250});
    Put(sim, prop::TCPPort, int32_t{4146});
    ASSERT_EQ(Call(sim, method::SetExchangeParam), 0);

    // Port 0 still answers 6 and 100 after 3 and 250 were written for port 128, so the settings
    // are stored per interface. TCPPort is not touched by this read and keeps the 4146 put above.
    Put(sim, prop::PortNumber, int32_t{0});
    ASSERT_EQ(Call(sim, method::GetExchangeParam), 0);
    EXPECT_EQ(sim.Props().Int(prop::BaudRate), 6);
    EXPECT_EQ(sim.Props().Int(prop::Timeout), 100);
    EXPECT_EQ(sim.Props().Int(prop::TCPPort), 4146);   // a serial port has none

    // The read of port 0 has overwritten BaudRate and Timeout with 6 and 100, so the 3 and 250
    // expected now can come from nowhere but the stored settings.
    Put(sim, prop::PortNumber, int32_t{128});
    ASSERT_EQ(Call(sim, method::GetExchangeParam), 0);
    EXPECT_EQ(sim.Props().Int(prop::BaudRate), 3);
    EXPECT_EQ(sim.Props().Int(prop::Timeout), 250);

    // One bad input is tried at a time: first an unknown rate with a valid port, then an unknown
    // port. Both end in the same code.
    Put(sim, prop::BaudRate, int32_t{10});
    EXPECT_EQ(Call(sim, method::SetExchangeParam), code::InvalidParameter);
    Put(sim, prop::PortNumber, int32_t{5});
    EXPECT_EQ(Call(sim, method::GetExchangeParam), code::InvalidParameter);
    EXPECT_EQ(sim.Props().Str(prop::ResultCodeDescription), "Некорректное значение параметра");
}

TEST(SimRegister, WithoutItsWindowsModuleTheDialogMethodsFail)
{
    SimDriver sim{SimScript()};
    EXPECT_EQ(Call(sim, method::ShowTablesDlg), code::NoDriverWindows);
    EXPECT_EQ(sim.Props().Str(prop::ResultCodeDescription), "Окна драйвера в этой программе недоступны");
    EXPECT_EQ(Call(sim, method::ShowProperties), code::NoDriverWindows);
    EXPECT_EQ(sim.Props().Str(prop::ResultCodeDescription), "Окна драйвера в этой программе недоступны");
    // The refused dialog calls must not have reached the register: there is no connection and no
    // answer text from it.
    EXPECT_FALSE(sim.IsConnected());
    EXPECT_EQ(sim.Props().Str(prop::ECRInput), "");
    // The next call has its own text again.
    EXPECT_EQ(Call(sim, method::ClearResult), 0);
    EXPECT_EQ(sim.Props().Str(prop::ResultCodeDescription), "Ошибок нет");
}

} // namespace
