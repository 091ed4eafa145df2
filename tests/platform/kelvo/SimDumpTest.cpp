// The simulated register's memory dumps, raw commands and ping.

#include "platform/kelvo/ResultCodes.h"
#include "platform/kelvo/SimDriver.h"
#include "platform/rtl/CodePage.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace kelvo;

// Gives each test a driver without a pause between dump blocks. Reading a dump takes a request and
// then one GetData per block, all passed through properties.
class SimDumpTest : public ::testing::Test {
protected:
    int Call(com::DispId id)
    {
        com::OleVariant result;
        EXPECT_FALSE(sim.Invoke(id, {}, result).Failed());
        return result.AsInt();
    }
    void Put(com::DispId id, com::OleVariant value) { ASSERT_FALSE(sim.PutProperty(id, value).Failed()); }
    // The property holds text, so the block is turned back into the bytes it stands for before
    // sizes and contents are compared.
    std::string Block() const { return rtl::Utf8ToBytes(rtl::CodePage::Cp1251, sim.Props().Str(prop::DataBlock)); }
    // The whole unit, block by block.
    std::string ReadUnit(int unit)
    {
        Put(prop::DeviceCode, int32_t{unit});
        EXPECT_EQ(Call(method::DampRequest), 0);
        // Has to be read before the loop: the request leaves the number of blocks here, and each
        // GetData then overwrites it with the number of the block it returned.
        const int count = sim.Props().Int(prop::DataBlockNumber);
        std::string bytes;
        for (int i = 1; i <= count; ++i) {
            EXPECT_EQ(Call(method::GetData), 0);
            EXPECT_EQ(sim.Props().Int(prop::DataBlockNumber), i);
            bytes += Block();
        }
        return bytes;
    }
    // Sends hex and returns what the same property holds afterwards: the answer, or the text as it
    // was sent if the driver refused it.
    std::string Exchange(const std::string& hex, int expected)
    {
        Put(prop::BinaryConversion, int32_t{1});
        Put(prop::TransferBytes, hex);
        EXPECT_EQ(Call(method::ExchangeBytes), expected) << hex;
        return sim.Props().Str(prop::TransferBytes);
    }

    // Declared before the driver, so the setting is in place when the driver is built.
    ScopedEnv noDelay{"KELVO_SIMDUMPBLOCKDELAY", "0"};
    SimDriver sim{SimScript()};
};

TEST_F(SimDumpTest, EveryUnitHasItsBlocks)
{
    const struct {
        int unit;
        int blocks;
    } units[] = {{0, 1}, {1, 8}, {2, 8}, {3, 1}, {4, 16}, {5, 32}, {6, 2048}, {7, 64},
                 {8, 256}, {9, 512}, {10, 128}, {134, 64}};
    // A new request replaces the one before it, even though none of its blocks were read.
    for (const auto& u : units) {
        Put(prop::DeviceCode, int32_t{u.unit});
        ASSERT_EQ(Call(method::DampRequest), 0) << u.unit;
        EXPECT_EQ(sim.Props().Int(prop::DataBlockNumber), u.blocks) << u.unit;
    }
    Put(prop::DeviceCode, int32_t{11});
    EXPECT_EQ(Call(method::DampRequest), code::InvalidParameter);
}

// Reads the large unit twice to show that its contents do not change between dumps. 2048 blocks of
// 128 bytes make 262144 bytes.
TEST_F(SimDumpTest, ContentsAreFixedAndHoldEveryByteValue)
{
    const std::string program = ReadUnit(6);
    ASSERT_EQ(program.size(), 2048u * 128u);
    EXPECT_EQ(program.substr(0, 22), "KELVO-F PROGRAM MEMORY");
    EXPECT_EQ(ReadUnit(6), program);
    const std::set<char> values(program.begin(), program.end());
    EXPECT_EQ(values.size(), 256u);
    const std::string ram = ReadUnit(7);
    EXPECT_EQ(std::set<char>(ram.begin(), ram.end()).size(), 256u);
    // The length is given because the first byte is zero, which would otherwise end the string at
    // once.
    EXPECT_EQ(ReadUnit(3).substr(0, 7), std::string("\x00\x30\x12\x01\x16\x03\x26", 7));
}

// Three states are told apart: no request yet, all blocks read, and a request cancelled. Unit 0
// has a single block, so ReadUnit leaves it at the end.
TEST_F(SimDumpTest, GetDataNeedsARequestAndEndsAfterTheLastBlock)
{
    EXPECT_EQ(Call(method::GetData), code::NotInThisMode);
    ReadUnit(0);
    EXPECT_EQ(Call(method::GetData), code::NoMoreData);
    EXPECT_EQ(Call(method::InterruptDataStream), 0);
    EXPECT_EQ(Call(method::GetData), code::NotInThisMode);
}

TEST_F(SimDumpTest, FailingBlockCanBeConfigured)
{
    ScopedEnv fail("KELVO_SIMDUMPFAILBLOCK", "3");
    // A second driver is needed, since the settings are read when a driver is built and the
    // fixture's own already exists.
    SimDriver failing{SimScript()};
    com::OleVariant result;
    ASSERT_FALSE(failing.PutProperty(prop::DeviceCode, int32_t{7}).Failed());
    ASSERT_FALSE(failing.Invoke(method::DampRequest, {}, result).Failed());
    // Blocks 1 and 2 arrive, and the third answers the error.
    for (int expected : {0, 0, 0x39}) {
        ASSERT_FALSE(failing.Invoke(method::GetData, {}, result).Failed());
        EXPECT_EQ(result.AsInt(), expected);
    }
    ScopedEnv bad("KELVO_SIMDUMPFAILBLOCK", "x");
    // A setting that is not a number is reported at construction, not at the first dump.
    EXPECT_THROW(SimDriver{SimScript()}, EOleException);
}

// Letter case is free and spaces may stand between pairs, but not inside one. Text that is not
// whole bytes gets -19 from the driver, while well-formed bytes reach the register, whose own code
// comes back as the second byte: 55 is the 37 in "20 37".
TEST_F(SimDumpTest, ExchangeParsesTheHexStrictly)
{
    const struct {
        const char* text;
        int code;
        const char* answer;
    } cases[] = {
        {"FC", 0, nullptr},
        {"fc", 0, nullptr},
        {"13 1E 00 00 00", 0, "13 00 1E"},
        {"131E000000", 0, "13 00 1E"},
        {"13", 0x36, "13 36"},
        {"13 00 00 00 00", 0x4F, "13 4F"},
        {"20", 55, "20 37"},
        {"", -19, nullptr},
        {"1", -19, nullptr},
        {"1 3", -19, nullptr},
        {"13 1G", -19, nullptr},
        {"13; rm -rf /", -19, nullptr},
        {"130", -19, nullptr},
    };
    for (const auto& c : cases) {
        Put(prop::TransferBytes, std::string("unchanged"));
        const std::string answer = Exchange(c.text, c.code);
        // A negative code means that nothing was sent, so the text stays as it was and there is no
        // exchange to show.
        if (c.code < 0) {
            EXPECT_EQ(answer, c.text) << c.text;
            EXPECT_EQ(sim.Props().Str(prop::ECRInput), "") << c.text;
        } else if (c.answer) {
            EXPECT_EQ(answer, c.answer) << c.text;
        }
    }
    // 17 and 254 zero bytes make 255, the longest message that still reaches the register. One
    // more byte is refused by the driver with -19.
    std::string longest = "17";
    for (int i = 0; i < 254; ++i)
        longest += " 00";
    Exchange(longest, 0x36);
    Exchange(longest + " 00", -19);
    EXPECT_EQ(Exchange("FC", 0).substr(0, 5), "FC 00");
}

// The address may have a scheme, a port and a path, or be a bare IPv4 or IPv6 address. Bad
// numbers, spaces, empty labels and stray signs are refused before a ping is made.
TEST_F(SimDumpTest, PingTakesTheAddressAsData)
{
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"localhost", true},
        {"kelvo.example", true},
        {"https://kelvo.example:8443/path", true},
        {"192.168.0.10", true},
        {"[::1]:80", true},
        {"fe80::1", true},
        {"", false},
        {"   ", false},
        {"999.1.1.1", false},
        {"host name", false},
        {"a..b", false},
        {"-a.example", false},
        {"kelvo.example; reboot", false},
        {"$(reboot)", false},
        {"host:0", false},
        {"host:99999", false},
    };
    for (const auto& c : cases) {
        // The marker -5 is outside the results of a ping, so it shows whether the call wrote them.
        // A good address gives a time from 1 to 9, and a refused one leaves -5 in place.
        Put(prop::PingResult, int32_t{-5});
        Put(prop::PingTime, int32_t{-5});
        Put(prop::URL, std::string(c.url));
        const int code = Call(method::Ping);
        if (c.ok) {
            EXPECT_EQ(code, 0) << c.url;
            EXPECT_EQ(sim.Props().Int(prop::PingResult), 0) << c.url;
            EXPECT_GE(sim.Props().Int(prop::PingTime), 1) << c.url;
            EXPECT_LE(sim.Props().Int(prop::PingTime), 9) << c.url;
        } else {
            EXPECT_LT(code, 0) << c.url;
            EXPECT_EQ(sim.Props().Int(prop::PingTime), -5) << c.url;
        }
    }
}

} // namespace
