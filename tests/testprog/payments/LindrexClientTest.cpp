/*
 * Runs TLindrexClient against a scripted HTTP server on the loopback interface and checks what
 * goes out, what comes back and what is logged. A fixture test scripts answers by path, calls the
 * client, then looks at the recorded requests, the filled response struct, the text of the
 * exception or the log file. Answers must be set before the call that needs them, and recorded
 * requests pile up for the whole test, so indexes count from its first request. The tests without
 * the fixture check the address rule and the ID generator, which need no server.
 */
#include "testprog/payments/DataSender.h"
#include "testprog/payments/LindrexClient.h"

#include "foundation/LogFile.h"
#include "platform/rtl/CodePage.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestApplication.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The smallest body used here as a success: an object with a zero error code and no other field.
const char* const Ok = R"({"errorCode":0})";

// The message of what `AAction` throws; fails the test when it throws nothing.
template <typename TAction>
std::string ErrorOf(TAction AAction)
{
    // Catches by the std::exception base, so the client's own exception type and a library's are
    // both reduced to their text.
    try {
        AAction();
    } catch (const std::exception& e) {
        return e.what();
    }
    // The failure is non-fatal: the test goes on with an empty string, which then also fails the
    // caller's comparison with the expected message.
    ADD_FAILURE() << "no error";
    return {};
}

// The application object comes before the sockets and the client.
struct WithApplication {
    WithApplication() { TestApplication(); }
};

// WithApplication is a base and not a member because C++ builds bases before members: the
// application object then exists when FServer and FClient are constructed. Turning it into a
// member below them would reverse that order.
class LindrexClientTest : public ::testing::Test, private WithApplication {
protected:
    // Points the global logger at a file in this test's own folder, so LogMessages reads the lines
    // of one test and not those of its neighbours. The client gets the server's address last.
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a log path
        // in a folder that could not be created.
        ASSERT_TRUE(FLogFolder.isValid());
        FreeLogFile();
        GlobalLogger().SetFileName(LogPath());
        GlobalLogger().SetEnabled(true);
        FClient.SetBaseUrl(FServer.BaseUrl().toStdString());
    }
    // Runs before the fixture's members are destroyed, so the log file is let go before FLogFolder
    // deletes the directory it lies in.
    void TearDown() override { FreeLogFile(); }

    std::string LogPath() const { return FLogFolder.filePath("payments.log").toStdString(); }

    // The log's messages without their headers.
    std::vector<std::string> LogMessages() const
    {
        // Binary mode keeps the "\r\n" line ends as they are in the file; the loop below splits on
        // exactly that pair.
        std::ifstream in(LogPath(), std::ios::binary);
        // The file is in code page 1251, while the expected texts in this source are UTF-8, so the
        // conversion comes before any comparison.
        const std::string text = rtl::BytesToUtf8(rtl::CodePage::Cp1251,
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        // Matches three bracketed groups at the start of a line: any text, a number, then capitals
        // or spaces. "[x] [12] [INFO] text" becomes "text"; a line without such a header is kept
        // whole.
        static const std::regex header(R"(^\[[^\]]*\] \[\d+\] \[[A-Z ]+\] )");
        std::vector<std::string> result;
        size_t pos = 0;
        while (pos < text.size()) {
            // A last line without a terminator is still taken. For "A\r\nB" the first end is 1 and
            // pos becomes 3; the next search finds nothing, end becomes 4, "B" is stored and pos 6
            // ends the loop. A closing "\r\n" leaves pos equal to the size and adds no empty
            // entry.
            size_t end = text.find("\r\n", pos);
            if (end == std::string::npos)
                end = text.size();
            result.push_back(std::regex_replace(text.substr(pos, end - pos), header, ""));
            pos = end + 2;
        }
        return result;
    }
    // Ends each message with "\n", so a search for "\n" + text + "\n" finds a whole line and not a
    // part of one. The very first message has no "\n" before it and can't be found that way.
    std::string LogText() const
    {
        std::string text;
        for (const auto& line : LogMessages())
            text += line + "\n";
        return text;
    }

    // Answers every operation's path with the same body.
    void AnswerAll(const QByteArray& ABody)
    {
        // The last path stands without the query that TestRun adds; the server finds the answer by
        // the path alone.
        for (const char* path : {"/api/v1/AuthorizeByLogin", "/api/v1/CreatePayData", "/api/v1/CreateCashRegisterCode",
                                 "/api/v1/GetPayStatus", "/api/v1/Cancel", "/api/v1/Refund",
                                 "/api/v1/GetProcessingInfos", "/nspk/test/run/"})
            FServer.SetAnswer(path, 200, "OK", ABody);
    }

    // Every operation once.
    void RunAll()
    {
        // Makes nine requests in a fixed order that the tests rely on by index: 0 and 1 authorize,
        // 2 to 6 are the other POSTs, 7 and 8 are GETs. Authorization comes first so that its
        // token is there for the later bodies. An operation that throws ends the run early, so all
        // paths need a successful answer beforehand.
        TSbpCreatePayDataResp pay;
        TSbpCreateCashRegisterCodeResp code;
        TSbpGetPayStatusResp status;
        TSbpCancelResp cancel;
        TSbpRefundResp refund;
        TSbpGetProcessingInfos infos;
        FClient.Authorize("user", "pw", "7701");
        FClient.AuthorizeSbp(TSbpAuthorize {"user", "pw", "7701"});
        FClient.CreatePayData("r1", "c1", 1050, "", pay);
        FClient.CreateCashRegisterCode("r2", code);
        FClient.GetPayStatus("r3", "c1", status);
        FClient.Cancel("r4", "c1", "cc1", cancel);
        FClient.Refund("r5", "s1", "p1", 500, refund);
        FClient.GetProcessingInfos(infos);
        FClient.TestRun("q1");
    }

    // Members are destroyed in reverse order: the client goes first, then the server it talks to,
    // then the folder with the log.
    QTemporaryDir FLogFolder;
    LocalHttpServer FServer;
    TLindrexClient FClient;
};

// Gives access to single fields where the rest of the body doesn't matter. Tests that compare the
// raw text instead also pin the order of the keys.
TJson BodyOf(const RecordedHttpRequest& ARequest)
{
    return TJson::parse(ARequest.Body.toStdString());
}

} // namespace

// Checks that a base address works with or without its closing slash, at the server's root and
// below a path, and that each operation uses its expected method and target.
TEST_F(LindrexClientTest, PathsWithOrWithoutTrailingSlash)
{
    AnswerAll(Ok);
    const std::string root = FServer.BaseUrl().toStdString(); // ends in "/"
    struct Case {
        std::string base;
        std::string prefix;
    };
    // The first two entries differ by the final slash and must give the same targets; so must the
    // last two, where a naive join would turn "svc" into "/svcapi/v1/...".
    const std::vector<Case> cases = {
        {root, "/"},
        {root.substr(0, root.size() - 1), "/"},
        {root + "svc", "/svc/"},
        {root + "svc/", "/svc/"},
    };
    for (const auto& c : cases) {
        // The "svc" targets are new to the server, so answers are scripted again under the prefix
        // of this case; otherwise RunAll would not get its successes there.
        for (const char* path : {"api/v1/AuthorizeByLogin", "api/v1/CreatePayData", "api/v1/CreateCashRegisterCode",
                                 "api/v1/GetPayStatus", "api/v1/Cancel", "api/v1/Refund",
                                 "api/v1/GetProcessingInfos", "nspk/test/run/"})
            FServer.SetAnswer(QByteArray::fromStdString(c.prefix + path), 200, "OK", Ok);
        // The server keeps the requests of earlier cases. With nine per run the second case starts
        // at 9, and the loop below reads 9 to 17.
        const size_t first = FServer.Requests().size();
        FClient.SetBaseUrl(c.base);
        // The client stores the address with the slash added, which is what lets it append
        // relative paths directly.
        EXPECT_EQ(FClient.GetBaseUrl(), c.base.back() == '/' ? c.base : c.base + "/");
        RunAll();
        std::vector<std::string> seen;
        for (size_t i = first; i < FServer.Requests().size(); ++i) {
            const RecordedHttpRequest& r = FServer.Requests()[i];
            seen.push_back(r.Method.toStdString() + " " + r.Target.toStdString());
            EXPECT_EQ(r.Header("User-Agent"), "VEXOLT CLIENT/1.0");
            // The two GET requests carry no body, so a content type is asked of the POSTs alone.
            if (r.Method == "POST") {
                EXPECT_EQ(r.Header("Content-Type"), "application/json");
            }
        }
        // The authorization path is expected twice because Authorize and AuthorizeSbp both post to
        // it. Comparing the whole list also catches an extra, lost or reordered request.
        const std::string& p = c.prefix;
        EXPECT_EQ(seen, (std::vector<std::string> {
            "POST " + p + "api/v1/AuthorizeByLogin",
            "POST " + p + "api/v1/AuthorizeByLogin",
            "POST " + p + "api/v1/CreatePayData",
            "POST " + p + "api/v1/CreateCashRegisterCode",
            "POST " + p + "api/v1/GetPayStatus",
            "POST " + p + "api/v1/Cancel",
            "POST " + p + "api/v1/Refund",
            "GET " + p + "api/v1/GetProcessingInfos",
            "GET " + p + "nspk/test/run/?testNum=10001&userQR=q1",
        })) << c.base;
    }
}

TEST_F(LindrexClientTest, RequestBodiesCarryProcessingNameAndToken)
{
    // Each operation gets this token in its answer, but it is the authorization answers that
    // supply the one sent afterwards.
    AnswerAll(R"({"token":"tk-1","errorCode":0})");
    FClient.SetProcessingName("PROC");
    RunAll();
    const auto& requests = FServer.Requests();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(requests.size(), 9u);
    // Authorization sends its own processing name even though SetProcessingName("PROC") ran before
    // it; the operations that follow carry "PROC".
    EXPECT_EQ(requests[0].Body.toStdString(),
              R"({"processingName":"NSPK_SBP_Login","Login":"user","Password":"pw","INN":"7701"})");
    // The amount passes unchanged as an integer, 1050 in and 1050 out. With an empty link argument
    // the fields qrcId and useStaticCode are left out altogether.
    EXPECT_EQ(requests[2].Body.toStdString(),
              R"({"processingName":"PROC","requestId":"r1","token":"tk-1","clientPaymentId":"c1","amount":1050})");
    EXPECT_EQ(requests[3].Body.toStdString(), R"({"processingName":"PROC","requestId":"r2","token":"tk-1"})");
    EXPECT_EQ(requests[4].Body.toStdString(),
              R"({"processingName":"PROC","requestId":"r3","token":"tk-1","clientPaymentId":"c1"})");
    EXPECT_EQ(requests[5].Body.toStdString(),
              R"({"processingName":"PROC","requestId":"r4","token":"tk-1","clientPaymentId":"c1","cancelClientPaymentId":"cc1"})");
    EXPECT_EQ(requests[6].Body.toStdString(),
              R"({"processingName":"PROC","requestId":"r5","token":"tk-1","serverPaymentId":"s1","refundPaymentClientId":"p1","amountToRefund":500})");
    EXPECT_TRUE(requests[7].Body.isEmpty());
    EXPECT_EQ(FClient.GetToken(), "tk-1");
    EXPECT_EQ(FClient.AuthorizeResult().errorCode.GetValue(), 0);
}

// A cash link given to CreatePayData is reduced to its identifier and switches the request to the
// static code form.
TEST_F(LindrexClientTest, PaymentForACashLink)
{
    FServer.SetAnswer("/api/v1/CreatePayData", 200, "OK",
                      R"({"payData":"https://qr.example/AB12","serverPaymentId":"srv-1"})");
    TSbpCreatePayDataResp pay;
    FClient.CreatePayData("r1", "c1", 99, "https://qr.example/AB12?amount=5", pay);
    EXPECT_EQ(pay.serverPaymentId.GetValue(), "srv-1");
    ASSERT_EQ(FServer.Requests().size(), 1u);
    const TJson body = BodyOf(FServer.Requests()[0]);
    EXPECT_EQ(body["qrcId"], "AB12");
    EXPECT_EQ(body["useStaticCode"], true);
    // Before any authorization the token is sent as an empty string, not omitted.
    EXPECT_EQ(body["token"], "");

    // A link without a slash has no identifier to take. The request count below stays at 1, which
    // shows that the link is checked before anything is sent.
    EXPECT_EQ(ErrorOf([&] { FClient.CreatePayData("r1", "c1", 99, "no-slash", pay); }),
              "Некорректный формат кассовой ссылки");
    EXPECT_EQ(FServer.Requests().size(), 1u);
}

// For a status other than 200 the message is built as operation, "error:" and code, reason phrase,
// "; " and the raw body. The status is judged before the body is parsed: "boom" is no JSON and
// still appears under its status 500. An empty body leaves the message ending in "; ".
TEST_F(LindrexClientTest, HttpStatusErrors)
{
    FServer.SetAnswer("/api/v1/Refund", 404, "Not Found", R"({"detail":"no such payment"})");
    FServer.SetAnswer("/api/v1/GetProcessingInfos", 500, "Internal Server Error", "boom");
    FServer.SetAnswer("/nspk/test/run/", 503, "Service Unavailable", "");
    FServer.SetAnswer("/api/v1/AuthorizeByLogin", 302, "Found", "");
    TSbpRefundResp refund;
    EXPECT_EQ(ErrorOf([&] { FClient.Refund("r", "s", "p", 1, refund); }),
              R"(Refund error:404, Not Found; {"detail":"no such payment"})");
    TSbpGetProcessingInfos infos;
    EXPECT_EQ(ErrorOf([&] { FClient.GetProcessingInfos(infos); }),
              "GetProcessingInfos error:500, Internal Server Error; boom");
    EXPECT_EQ(ErrorOf([&] { FClient.TestRun("x"); }), "TestRun error:503, Service Unavailable; ");
    // Redirects are answers of their own, not followed.
    EXPECT_EQ(ErrorOf([&] { FClient.Authorize("u", "p", "i"); }), "Authorize error:302, Found; ");
}

// With status 200 the errorCode inside the body decides. Any non-zero value is an error, negative
// ones too, and the text has a space after "error:", which sets it apart from the HTTP status
// form.
TEST_F(LindrexClientTest, ServiceErrorCodes)
{
    FServer.SetAnswer("/api/v1/Refund", 200, "OK", R"({"errorCode":3,"errorMessage":"x"})");
    FServer.SetAnswer("/api/v1/Cancel", 200, "OK", R"({"errorCode":-7,"errorMessage":"late"})");
    FServer.SetAnswer("/api/v1/CreatePayData", 200, "OK", R"({"errorCode":12,"errorMessage":"Нет денег"})");
    FServer.SetAnswer("/api/v1/GetPayStatus", 200, "OK", R"({"errorCode":5})");
    FServer.SetAnswer("/api/v1/CreateCashRegisterCode", 200, "OK", R"({"errorCode":1,"errorMessage":""})");
    TSbpRefundResp refund;
    // Refund and Cancel end their message with "\r\n", while CreatePayData and
    // CreateCashRegisterCode do not. The comparisons are exact, so the difference is part of the
    // expected behaviour.
    EXPECT_EQ(ErrorOf([&] { FClient.Refund("r", "s", "p", 1, refund); }), "Refund error: 3, x\r\n");
    // The response struct is filled before the exception is thrown, so a caller that catches it
    // can still read the code.
    EXPECT_EQ(refund.errorCode.GetValue(), 3);
    TSbpCancelResp cancel;
    EXPECT_EQ(ErrorOf([&] { FClient.Cancel("r", "c", "cc", cancel); }), "Cancel error: -7, late\r\n");
    TSbpCreatePayDataResp pay;
    EXPECT_EQ(ErrorOf([&] { FClient.CreatePayData("r", "c", 1, "", pay); }), "CreatePayData error: 12, Нет денег");
    TSbpGetPayStatusResp status;
    // An absent errorMessage and an empty one differ: reading the absent one raises the optional
    // type's own text, while the empty one below gives a message that ends after the comma.
    EXPECT_EQ(ErrorOf([&] { FClient.GetPayStatus("r", "c", status); }), "Optional value is Empty");
    TSbpCreateCashRegisterCodeResp code;
    EXPECT_EQ(ErrorOf([&] { FClient.CreateCashRegisterCode("r", code); }), "CreateCashRegisterCode error: 1, ");
}

// Zero, a missing field and an explicit null all count as success. RunAll has no expectations of
// its own here: an operation that rejects one of these bodies throws and so fails the test.
TEST_F(LindrexClientTest, ZeroOrAbsentErrorCodeIsSuccess)
{
    for (const QByteArray& body : {QByteArray(R"({"errorCode":0,"status":4})"), QByteArray(R"({"status":4})"),
                                  QByteArray(R"({"errorCode":null,"status":4})")}) {
        AnswerAll(body);
        RunAll();
        TSbpGetPayStatusResp status;
        FClient.GetPayStatus("r", "c", status);
        EXPECT_EQ(status.status.GetValue(), 4) << body.toStdString();
        EXPECT_EQ(status.StatusDesc(), "успешно выполнен");
    }
}

// Three kinds of unusable body give the same message with the body appended: valid JSON of the
// wrong kind, text that is no JSON, and nothing at all. The third goes through a GET, so the check
// covers both methods.
TEST_F(LindrexClientTest, AnswerThatIsNoObjectIsAnError)
{
    FServer.SetAnswer("/api/v1/GetPayStatus", 200, "OK", "[]");
    FServer.SetAnswer("/api/v1/CreatePayData", 200, "OK", "<html>ok</html>");
    FServer.SetAnswer("/api/v1/GetProcessingInfos", 200, "OK", "");
    TSbpGetPayStatusResp status;
    EXPECT_EQ(ErrorOf([&] { FClient.GetPayStatus("r", "c", status); }),
              "GetPayStatus error: the answer is not a JSON object; []");
    TSbpCreatePayDataResp pay;
    EXPECT_EQ(ErrorOf([&] { FClient.CreatePayData("r", "c", 1, "", pay); }),
              "CreatePayData error: the answer is not a JSON object; <html>ok</html>");
    TSbpGetProcessingInfos infos;
    EXPECT_EQ(ErrorOf([&] { FClient.GetProcessingInfos(infos); }),
              "GetProcessingInfos error: the answer is not a JSON object; ");
}

// A token from an earlier login must not outlive a failed one; otherwise later requests would go
// out under the old authorization.
TEST_F(LindrexClientTest, FailedAuthorizationClearsTheToken)
{
    FServer.SetAnswer("/api/v1/AuthorizeByLogin", 200, "OK", R"({"token":"tk-1"})");
    FServer.SetAnswer("/api/v1/GetPayStatus", 200, "OK", Ok);
    FClient.Authorize("u", "p", "i");
    EXPECT_EQ(FClient.GetToken(), "tk-1");

    struct Case {
        ScriptedHttpAnswer answer;
        std::string error;
    };
    // One failure at each stage: an error code in a well-formed answer, an HTTP status, and a body
    // that can't be parsed. The first also brings a token, which must not be taken over.
    const std::vector<Case> cases = {
        {{200, "OK", R"({"token":"tk-bad","errorCode":4,"errorMessage":"denied"})"}, "Authorize error: 4, denied"},
        {{401, "Unauthorized", "{}"}, "Authorize error:401, Unauthorized; {}"},
        {{200, "OK", "nope"}, "Authorize error: the answer is not a JSON object; nope"},
    };
    for (const auto& c : cases) {
        // Logs in afresh for each case. Without this the token would already be empty from the
        // case before, and the checks after the failure would prove nothing.
        FServer.SetAnswer("/api/v1/AuthorizeByLogin", 200, "OK", R"({"token":"tk-2"})");
        FClient.AuthorizeSbp(TSbpAuthorize {"u", "p", "i"});
        EXPECT_EQ(FClient.GetToken(), "tk-2");
        FServer.SetAnswer("/api/v1/AuthorizeByLogin", c.answer);
        EXPECT_EQ(ErrorOf([&] { FClient.Authorize("u", "p", "i"); }), c.error);
        EXPECT_EQ(FClient.GetToken(), "");
        // The stored authorization answer is emptied along with the token, so "tk-bad" can't be
        // read from there either.
        EXPECT_FALSE(FClient.AuthorizeResult().token.HasValue);
        TSbpGetPayStatusResp status;
        // Looks at the next request as sent, not just at the getter: the body must hold the empty
        // token.
        FClient.GetPayStatus("r", "c", status);
        EXPECT_EQ(BodyOf(FServer.Requests().back())["token"], "") << c.error;
    }
}

// Puts the password and the token into requests and answers, then searches the log for them. The
// places differ on purpose: a request body, a top-level field, a nested object and the body of a
// failed answer.
TEST_F(LindrexClientTest, LogHoldsNoSecret)
{
    const std::string password = "pa55-word-Secret";
    const std::string token = "tok-9f8e7d6c5b4a";
    FServer.SetAnswer("/api/v1/AuthorizeByLogin", 200, "OK",
                      QByteArray::fromStdString(R"({"token":")" + token + R"(","tokenExpirationDate":"2031"})"));
    // The token sits one level down here, so masking the top-level fields alone would let it
    // through.
    FServer.SetAnswer("/api/v1/CreatePayData", 200, "OK", QByteArray::fromStdString(R"({"echo":{"token":")" + token + R"("}})"));
    // The password comes back under status 500, which tests the masking on the path that ends in
    // an exception.
    FServer.SetAnswer("/api/v1/Refund", 500, "Internal Server Error",
                      QByteArray::fromStdString(R"({"Password":")" + password + R"("})"));
    FClient.Authorize("user", password, "7701");
    TSbpCreatePayDataResp pay;
    FClient.CreatePayData("r1", "c1", 100, "", pay);
    TSbpRefundResp refund;
    EXPECT_THROW(FClient.Refund("r2", "s", "p", 1, refund), Exception);

    // The service got them; the log did not.
    EXPECT_NE(FServer.Requests()[0].Body.indexOf(password.c_str()), -1);
    EXPECT_NE(FServer.Requests()[1].Body.indexOf(token.c_str()), -1);
    const std::string log = LogText();
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << log;
    // The key stays and just the value is replaced, so a reader of the log can still see that the
    // field was there.
    EXPECT_NE(log.find(R"("Password":"***")"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("token":"***")"), std::string::npos) << log;
    // The year comes from tokenExpirationDate: a key that merely begins with "token" is not
    // masked.
    EXPECT_NE(log.find("2031"), std::string::npos) << log;
}

// Pins the wording and order of the log for one full exchange, then checks details of other
// operations by searching the text.
TEST_F(LindrexClientTest, LogLines)
{
    AnswerAll(Ok);
    TSbpRefundResp refund;
    FClient.Refund("r5", "s1", "p1", 500, refund);
    TSbpCancelResp cancel;
    FClient.Cancel("r4", "c1", "cc1", cancel);
    TSbpCreateCashRegisterCodeResp code;
    FClient.CreateCashRegisterCode("r2", code);
    FClient.AuthorizeSbp(TSbpAuthorize {"u", "p", "i"});
    FClient.TestRun("q");
    const std::string base = FServer.BaseUrl().toStdString();
    // Eight lines: the six of a complete Refund, which are the call, address, body, status code,
    // status text and answer, then the first two of Cancel. These show that the next exchange
    // follows with nothing in between.
    std::vector<std::string> expected = {
        "TLindrexClient Refund(requestId: r5; serverPaymentId: s1; refundPaymentClientId: p1; AmountToRefund: 500)",
        "TDataSender POST: " + base + "api/v1/Refund",
        R"(TDataSender POST: {"processingName":"NSPK_SBP_Login","requestId":"r5","token":"","serverPaymentId":"s1","refundPaymentClientId":"p1","amountToRefund":500})",
        "TDataSender Resp status code: 200",
        "TDataSender Resp status text: OK",
        R"(TDataSender Resp JSON: {"errorCode":0})",
        "TLindrexClient Cancel(requestId: r4; clientPaymentId: c1; cancelClientPaymentId: cc1)",
        "TDataSender POST: " + base + "api/v1/Cancel",
    };
    const std::vector<std::string> lines = LogMessages();
    // Must be fatal: the range built below reaches expected.size() lines into the log and would
    // run past the end of a shorter one.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);
    const std::string log = LogText();
    EXPECT_NE(log.find("\nTLindrexClient CreateCashRegisterCode(requestId: r2)\n"), std::string::npos) << log;
    // AuthorizeSbp is logged by name without its arguments, unlike the operations above, whose
    // parameters are listed.
    EXPECT_NE(log.find("\nTLindrexClient AuthorizeSbp\nTDataSender POST: "), std::string::npos) << log;
    // The status code follows the address at once, since a GET has no body line.
    EXPECT_NE(log.find("\nTDataSender GET: " + base + "nspk/test/run/?testNum=10001&userQR=q\nTDataSender Resp status code: 200\n"),
              std::string::npos) << log;
}

// The value holds characters with a meaning in a URL. Left as it is, "&" would start another
// parameter and "#" would cut the query off. "é" becomes %C3%A9, its two UTF-8 bytes, and the
// space becomes %20, not "+".
TEST_F(LindrexClientTest, TestRunEncodesItsValue)
{
    // Plain text is enough here: TestRun looks at the status and does not require a JSON object as
    // the other operations do.
    FServer.SetAnswer("/nspk/test/run/", 200, "OK", "started");
    FClient.TestRun("a b&c=d/é?#%");
    ASSERT_EQ(FServer.Requests().size(), 1u);
    EXPECT_EQ(FServer.Requests()[0].Target, "/nspk/test/run/?testNum=10001&userQR=a%20b%26c%3Dd%2F%C3%A9%3F%23%25");
}

TEST_F(LindrexClientTest, ServerThatNeverAnswersTimesOut)
{
    // A second server that accepts the request and gives no answer; the fixture's own server stays
    // idle in this test.
    LocalHttpServer silent(LocalHttpServer::Mode::Silent);
    FClient.SetBaseUrl(silent.BaseUrl().toStdString());
    // Shortens the wait for this client's sender alone. The default of 30 s is checked at the end
    // as a constant, without waiting for it.
    FClient.Sender().SetTimeout(300ms);
    TSbpGetPayStatusResp status;
    EXPECT_EQ(ErrorOf([&] { FClient.GetPayStatus("r", "c", status); }),
              "No answer within 300 ms: " + silent.BaseUrl().toStdString() + "api/v1/GetPayStatus");
    // One recorded request means that a timeout is not followed by a second attempt, which would
    // matter for operations that move money.
    EXPECT_EQ(silent.Requests().size(), 1u);
    EXPECT_EQ(TDataSender::DefaultTimeout, 30s);
}

TEST_F(LindrexClientTest, AnswerOverTheLimitIsAnError)
{
    EXPECT_EQ(TDataSender::DefaultMaxResponseSize, 4 * 1024 * 1024);
    // The body is 5014 bytes: 12 before the value, 5000 of it and 2 after. It breaks the limit of
    // 1000 and fits the one of 6000.
    FServer.SetAnswer("/api/v1/GetPayStatus", 200, "OK",
                      QByteArray::fromStdString(R"({"payerId":")" + std::string(5000, 'x') + R"("})"));
    FClient.Sender().SetMaxResponseSize(1000);
    TSbpGetPayStatusResp status;
    EXPECT_EQ(ErrorOf([&] { FClient.GetPayStatus("r", "c", status); }),
              "The answer is larger than 1000 bytes: " + FServer.BaseUrl().toStdString() + "api/v1/GetPayStatus");
    // The same client carries on after the refusal, which shows that an aborted answer leaves its
    // sender usable and that the limit can change between calls.
    FClient.Sender().SetMaxResponseSize(6000);
    FClient.GetPayStatus("r", "c", status);
    EXPECT_EQ(status.payerId.GetValue().size(), 5000u);
}

TEST_F(LindrexClientTest, TransportFailureRaisesQtsText)
{
    // A port held by a socket that does not listen: connecting is refused,
    // and nobody else can take the port meanwhile.
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(held, 0);
    // Zero-initialised, so the port is 0 and the system picks a free one at bind; getsockname then
    // reads back which one it was.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &size), 0);
    FClient.SetBaseUrl("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    TSbpGetPayStatusResp status;
    // The transport's text arrives unchanged, with no operation name in front, unlike HTTP and
    // service errors.
    EXPECT_EQ(ErrorOf([&] { FClient.GetPayStatus("r", "c", status); }), "Connection refused");
    ::close(held);
}

TEST_F(LindrexClientTest, BaseAddressComesFromTheConfiguration)
{
    {
        // An empty value counts as not configured. The block builds a client of its own because
        // SetUp has already given FClient an address.
        ScopedEnv unset("KELVO_LINDREXBASEURL", "");
        TLindrexClient client;
        TSbpGetPayStatusResp status;
        EXPECT_EQ(ErrorOf([&] { client.GetPayStatus("r", "c", status); }),
                  "The payment service address is not configured: set the configuration value LindrexBaseUrl");
        EXPECT_EQ(ErrorOf([&] { client.TestRun("q"); }),
                  "The payment service address is not configured: set the configuration value LindrexBaseUrl");
        // An empty URL in the sender shows that the call stopped before a request was prepared.
        EXPECT_TRUE(client.Sender().Request().url().isEmpty());
    }
    {
        ScopedEnv set("KELVO_LINDREXBASEURL", FServer.BaseUrl().toStdString().c_str());
        TLindrexClient client;
        FServer.SetAnswer("/api/v1/GetPayStatus", 200, "OK", Ok);
        TSbpGetPayStatusResp status;
        client.GetPayStatus("r", "c", status);
    }
    // The single request is that of the second block; the two refused calls of the first added
    // none.
    EXPECT_EQ(FServer.Requests().size(), 1u);
}

TEST_F(LindrexClientTest, PlainHttpOffLoopbackIsRefused)
{
    // Nothing would answer there: a refusal must come before any sending.
    FClient.Sender().SetTimeout(2s);
    // Plain http to an address, plain http to a host name, and another scheme on loopback: being
    // local does not excuse a scheme other than http or https.
    for (const std::string base : {"http://192.0.2.1/", "http://payments.invalid/api/", "ftp://127.0.0.1/"}) {
        FClient.SetBaseUrl(base);
        TSbpCancelResp cancel;
        EXPECT_EQ(ErrorOf([&] { FClient.Cancel("r", "c", "cc", cancel); }),
                  "Refused to send to an address that is not https: " + base + "api/v1/Cancel");
        EXPECT_TRUE(FClient.Sender().Request().url().isEmpty()) << base;
    }
    // The space makes the host invalid. The scheme is https, so this address gets the message
    // about its form and not the one about encryption.
    FClient.SetBaseUrl("https://bad host/");
    TSbpCancelResp cancel;
    EXPECT_EQ(ErrorOf([&] { FClient.Cancel("r", "c", "cc", cancel); }), "Invalid address: https://bad host/api/v1/Cancel");
    EXPECT_TRUE(FClient.Sender().Request().url().isEmpty());
}

// Needs neither server nor client: the rule is a plain function of the URL. It accepts https with
// a host, and http if the host is loopback.
TEST(DataSenderAddress, HttpsOrLoopback)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://pay.example/api/", true},
        {"HTTPS://pay.example/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.5.6.7/", true},
        {"http://[::1]:81/", true},
        {"http://localhost/", true},
        {"http://pay.example/", false},
        {"http://127.0.0.1.pay.example/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"https:///path", false},
        {"", false},
    };
    // StrictMode makes QUrl reject a malformed address where its default mode would try to repair
    // it.
    for (const auto& c : cases)
        EXPECT_EQ(IsAllowedServiceAddress(QUrl(QString::fromUtf8(c.url), QUrl::StrictMode)), c.allowed) << c.url;
}

// A GUID is 32 capital hex digits without dashes or braces. A unique ID is 16 digits: a 3-digit
// random part, then the clock value in 13.
TEST(LindrexIds, Forms)
{
    const std::regex guid("^[0-9A-F]{32}$");
    const std::string a = TLindrexClient::CreateGUID();
    EXPECT_TRUE(std::regex_match(a, guid)) << a;
    EXPECT_NE(a, TLindrexClient::CreateGUID());

    const std::string id = TLindrexClient::CreateUniqueID();
    EXPECT_TRUE(std::regex_match(id, std::regex("^[0-9]{16}$"))) << id;
    // The random part runs from 000 to 998, which gives 999 values; the next test relies on that
    // number.
    EXPECT_LE(std::stoi(id.substr(0, 3)), 998);
    // The clock can be passed in. A reading of 42 is padded with zeros to 13 digits, which keeps
    // the ID's length fixed.
    EXPECT_EQ(TLindrexClient::CreateUniqueID([] { return int64_t(42); }).substr(3), "0000000000042");
}

// Freezes the clock to use up one millisecond: 999 IDs must all differ although their last 13
// digits are equal. Independent random draws would almost surely repeat, so the generator has to
// remember which parts it has given out.
TEST(LindrexIds, DifferWithinOneMillisecond)
{
    const int64_t ms = 851'234'567'890;
    int clockReads = 0;
    // Reads 1 to 1000 give the same time, later ones the next millisecond. With one read per ID,
    // the 1000th ID first sees the old time at read 1000 and must read again to get on. A clock
    // that stood still for good would leave it waiting.
    auto clock = [&] { return ++clockReads <= 1000 ? ms : ms + 1; };
    std::set<std::string> ids;
    for (int i = 0; i < 999; ++i) {
        const std::string id = TLindrexClient::CreateUniqueID(clock);
        EXPECT_EQ(id.substr(3), "0851234567890");
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 999u);
    // Every random part of that millisecond is used: the next ID waits for
    // the clock to move on.
    EXPECT_EQ(TLindrexClient::CreateUniqueID(clock).substr(3), "0851234567891");
}

// Four threads can ask within the same millisecond, so the record of used random parts must be
// shared and guarded between them.
TEST(LindrexIds, UniqueAcrossThreads)
{
    // Sized before the threads start, so the references they capture stay valid. Each thread fills
    // its own list and no lock is needed here.
    std::vector<std::vector<std::string>> made(4);
    std::vector<std::thread> threads;
    for (auto& list : made)
        threads.emplace_back([&list] {
            for (int i = 0; i < 300; ++i)
                list.push_back(TLindrexClient::CreateUniqueID());
        });
    for (auto& t : threads)
        t.join();
    // Merged after all joins. A set drops duplicates, so 4 x 300 = 1200 entries remain only if no
    // ID was made twice.
    std::set<std::string> all;
    for (const auto& list : made)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), 1200u);
}
