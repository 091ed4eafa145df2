/*
 * Works the command page through its controls against a scripted driver and checks both the driver
 * traffic and what the page shows. A scan test first scripts the answers with AnswerAllBut, then
 * clicks the button; the page puts TransferBytes and calls ExchangeBytes for each code, and Sent
 * reads those puts back from the transcript. Together the scan tests fix the walk from 00 to FF
 * without 16, the listing of codes answered 55, and the end of the scan at a negative result.
 */
#include "testprog/service/fmuCommand.h"
#include "tests/support/PageFixture.h"

#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

class CommandPageTest : public PageTest<TfmCommand> {
protected:
    // The codes the scan sent, in order.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> codes;
        // Calls are left out and only TransferBytes puts are kept, so the lines share one prefix
        // and cutting its length leaves the code: "put TransferBytes=0A" gives "0A".
        for (const std::string& line : Transcript({.Calls = false, .Names = {"TransferBytes"}}))
            codes.push_back(line.substr(std::string("put TransferBytes=").size()));
        return codes;
    }
    // The register answers Code to every command but those it knows.
    using TKnown = std::function<std::optional<int>(const std::string&)>;
    void AnswerAllBut(int code, TKnown known)
    {
        // The handler runs later, during the click, so it holds copies of both arguments. value_or
        // tests for presence, not for zero: a 0 from known is an answer of its own, and only
        // nullopt falls back to code.
        Script().OnCall("ExchangeBytes", [code, known](ScriptedDriver& d) {
            return known(d.Str("TransferBytes")).value_or(code);
        });
    }
    static std::string Hex(int code)
    {
        static const char digits[] = "0123456789ABCDEF";
        // Needs a code from 0 to 255, since anything else would index outside digits. 10 gives
        // "0A", with the leading zero and upper case the page uses.
        return {digits[code >> 4], digits[code & 15]};
    }
};

TEST_F(CommandPageTest, AtRest)
{
    EXPECT_EQ(PageWidget()->windowTitle(), "Команда");
    EXPECT_EQ(Text("edtTxData"), "10 1E 00 00 00");
    EXPECT_TRUE(Control<QLineEdit>("edtPingResult")->isReadOnly());
    EXPECT_TRUE(Control<QLineEdit>("edtPingTime")->isReadOnly());
    EXPECT_TRUE(Memo("memOut").isEmpty());
}

TEST_F(CommandPageTest, SendShowsTheAnswerAlsoAfterAFailure)
{
    for (int code : {0, 0x36, -1}) {
        Recorder().Clear();
        // The queued result replaces the handler's 0, but the handler still runs and leaves its
        // answer bytes, so the page has something to show after a failure too.
        Script().Results("ExchangeBytes", {code}).OnCall("ExchangeBytes", [](ScriptedDriver& d) {
            d.Set("TransferBytes", "13 36");
            return 0;
        });
        SetText("edtTxData", "13");
        Click("btnSend");
        EXPECT_EQ(Transcript(), Lines({"put BinaryConversion=1", "put TransferBytes=13",
                                       "call ExchangeBytes -> " + std::to_string(code)}))
            << code;
        EXPECT_EQ(Text("edtRxData"), "13 36") << code;
    }
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(CommandPageTest, ScanListsEveryCodeAnsweredNotSupported)
{
    AnswerAllBut(55, [](const std::string& sent) { return sent == "00" ? std::optional(0) : std::nullopt; });
    Click("btnSupportedCommands");
    const QStringList lines = Memo("memOut");
    // One heading plus 254 codes: of the 256 values 16 is not sent, and 00 is answered 0 and so
    // not listed.
    ASSERT_EQ(lines.size(), 1 + 254);
    EXPECT_EQ(lines.first(), "Неподдерживаемые команды");
    EXPECT_EQ(lines[1], "01");
    EXPECT_EQ(lines.last(), "FF");
    EXPECT_FALSE(lines.contains("16"));
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(sent.size(), 255u);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "16"), 0);
    EXPECT_EQ(sent.front(), "00");
    EXPECT_EQ(Notices(), QStringList({"start", "stop"}));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(CommandPageTest, NegativeResultEndsTheScan)
{
    // 55 below 0x10 but for 0x05 (another error, skipped), -20 at 0x10.
    AnswerAllBut(55, [](const std::string& sent) -> std::optional<int> {
        if (sent == "05")
            return 0x36;
        if (sent == "10")
            return -20;
        return std::nullopt;
    });
    Click("btnSupportedCommands");
    QStringList expected{"Неподдерживаемые команды"};
    for (int code = 0; code < 0x10; ++code)
        if (code != 5)
            expected << QString::fromStdString(Hex(code));
    // -20 as 32 bits in hex is FFFFFFEC.
    expected << "Error: FFFFFFEC";
    EXPECT_EQ(Memo("memOut"), expected);
    const std::vector<std::string> sent = Sent();
    // 00 to 10 hex makes 17 codes. 05 is among them although its error is not listed, and nothing
    // follows the negative answer.
    ASSERT_EQ(sent.size(), 17u);
    EXPECT_EQ(sent.back(), "10");
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(CommandPageTest, ScanNeverSendsSixteenHex)
{
    AnswerAllBut(0, [](const std::string&) { return std::nullopt; });
    Click("btnSupportedCommands");
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(sent.size(), 255u);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "16"), 0);
    EXPECT_EQ(Memo("memOut"), QStringList({"Неподдерживаемые команды"}));
}

TEST_F(CommandPageTest, PingShowsResultAndTime)
{
    Script().OnCall("Ping", [](ScriptedDriver& d) {
        d.Set("PingResult", 0);
        d.Set("PingTime", 12);
        return 0;
    });
    SetText("edtURL", "kelvo.example");
    Click("btnPing");
    EXPECT_EQ(Transcript(), Lines({"put URL=kelvo.example", "call Ping -> 0"}));
    EXPECT_EQ(Text("edtPingResult"), "0");
    EXPECT_EQ(Text("edtPingTime"), "12");

    // A failed ping must leave the earlier texts alone; 99 differs from the 12 on show, so a wrong
    // refresh would be seen.
    Script().Results("Ping", {-20});
    Script().OnCall("Ping", [](ScriptedDriver& d) {
        d.Set("PingTime", 99);
        return 0;
    });
    SetText("edtURL", "no host");
    Click("btnPing");
    EXPECT_EQ(Text("edtPingResult"), "0");
    EXPECT_EQ(Text("edtPingTime"), "12");
    EXPECT_TRUE(Errors().isEmpty());
}

} // namespace
