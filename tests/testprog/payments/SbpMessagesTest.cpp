/*
 * Checks how payment requests become JSON, how answers are read back into optional members, and
 * how secrets are masked in logged text. Requests are compared as whole strings, so member order
 * counts as well as content. Answers go through Parse, which empties members that are absent or
 * null, throws EJsonValueError on a wrong type and treats text that is no JSON object as an answer
 * without members. GetValue throws on an empty member, so callers look at HasValue first. The
 * remaining tests cover the status texts and the link helpers.
 */
#include "testprog/payments/LogMask.h"
#include "testprog/payments/SbpMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ToJson adds members to an object the caller supplies, so it starts from an empty one here. The
// compact dump keeps the order in which they were added, which lets the tests compare exact text.
template <typename TRequest>
std::string Written(const TRequest& ARequest)
{
    TJson json = TJson::object();
    ARequest.ToJson(json);
    return json.dump();
}

} // namespace

TEST(SbpMessages, RequestsWriteTheirMembersInOrder)
{
    EXPECT_EQ(Written(TSbpAuthorize {"user", "pw", "7701"}),
              R"({"processingName":"NSPK_SBP_Login","Login":"user","Password":"pw","INN":"7701"})");

    TSbpCreatePayData pay {"proc", "r1", "t1", "c1", 1050, "", ""};
    EXPECT_EQ(Written(pay), R"({"processingName":"proc","requestId":"r1","token":"t1","clientPaymentId":"c1","amount":1050})");
    TJson five = TJson::object();
    pay.ToJson(five);
    // The five are the name, the request id, the token, the client payment id and the amount; the
    // empty qrcId and paymentPurpose are left out rather than written as "".
    EXPECT_EQ(five.size(), 5u);
    pay.qrcId = "AB12";
    pay.paymentPurpose = "чай";
    EXPECT_EQ(Written(pay), R"({"processingName":"proc","requestId":"r1","token":"t1","clientPaymentId":"c1",)"
                            R"("amount":1050,"qrcId":"AB12","useStaticCode":true,"paymentPurpose":"чай"})");
    // useStaticCode has no field of its own in the request: it appears and disappears with qrcId,
    // while paymentPurpose stays on its own terms.
    pay.qrcId.clear();
    EXPECT_EQ(Written(pay), R"({"processingName":"proc","requestId":"r1","token":"t1","clientPaymentId":"c1",)"
                            R"("amount":1050,"paymentPurpose":"чай"})");

    // An empty token is still written, unlike the empty optional members of the payment request.
    EXPECT_EQ(Written(TSbpCreateCashRegisterCode {"proc", "r2", ""}),
              R"({"processingName":"proc","requestId":"r2","token":""})");
    EXPECT_EQ(Written(TSbpGetPayStatus {"proc", "r3", "t", "c3"}),
              R"({"processingName":"proc","requestId":"r3","token":"t","clientPaymentId":"c3"})");
    EXPECT_EQ(Written(TSbpCancel {"proc", "r4", "t", "c4", "cc4"}),
              R"({"processingName":"proc","requestId":"r4","token":"t","clientPaymentId":"c4","cancelClientPaymentId":"cc4"})");
    // The amount is 2^64 - 1, the largest unsigned 64-bit value; a detour through a signed or
    // floating type would change its digits.
    EXPECT_EQ(Written(TSbpRefund {"proc", "r5", "t", "s5", "p5", 18446744073709551615u}),
              R"({"processingName":"proc","requestId":"r5","token":"t","serverPaymentId":"s5",)"
              R"("refundPaymentClientId":"p5","amountToRefund":18446744073709551615})");
}

TEST(SbpMessages, EmptyOptional)
{
    TOptional<int> value;
    EXPECT_FALSE(value.HasValue);
    // The inner catch checks the text through the base class, and the bare throw passes on the
    // original object, so the outer check still sees EOptionalEmpty.
    EXPECT_THROW(
        {
            try {
                value.GetValue();
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Optional value is Empty");
                throw;
            }
        },
        EOptionalEmpty);
    value.SetValue(7);
    EXPECT_EQ(value.GetValue(), 7);
    value.SetEmpty();
    EXPECT_FALSE(value.HasValue);
    // SetEmpty only drops the flag and leaves the old 7 in FValue. Code that reads FValue directly
    // must test HasValue first or it may use a stale value.
    EXPECT_EQ(value.FValue, 7);
    EXPECT_THROW(value.GetValue(), EOptionalEmpty);
}

TEST(SbpMessages, AbsentAndNullMembersAreEmpty)
{
    TSbpCreatePayDataResp resp;
    resp.Parse(R"({"responseId":"x1","errorCode":null,"payData":"https://qr.example/AB"})");
    EXPECT_EQ(resp.responseId.GetValue(), "x1");
    EXPECT_EQ(resp.payData.GetValue(), "https://qr.example/AB");
    // A null member and one that is missing altogether end up the same: without a value.
    EXPECT_FALSE(resp.errorCode.HasValue);
    EXPECT_FALSE(resp.requestId.HasValue);

    // A later answer without the member empties what an earlier one set.
    resp.Parse(R"({"errorCode":0})");
    EXPECT_FALSE(resp.responseId.HasValue);
    // Zero is a value like any other, so an error code of 0 can be told from an answer that has no
    // error code.
    EXPECT_EQ(resp.errorCode.GetValue(), 0);
}

TEST(SbpMessages, TextThatIsNoObjectLeavesEverythingEmpty)
{
    // Covers empty text, broken or cut JSON, and valid JSON whose root is an array, a string or a
    // number. None of them makes Parse throw.
    for (const std::string text : {"", "not json", "[1,2]", "\"text\"", "42", "{\"token\":"}) {
        TSbpAuthorizeResp resp;
        // The token is filled beforehand so that the check below proves Parse emptied it, not that
        // it was empty from the start.
        resp.token.SetValue("old");
        resp.Parse(text);
        EXPECT_FALSE(resp.token.HasValue) << text;
        EXPECT_FALSE(resp.errorCode.HasValue) << text;
    }
    TSbpGetPayStatusResp status;
    status.Parse("oops");
    // The status answer keeps the received text even when it cannot be parsed, so the text is
    // still there to show.
    EXPECT_EQ(status.rawData, "oops");
    EXPECT_FALSE(status.status.HasValue);
}

TEST(SbpMessages, WrongTypeNamesTheMember)
{
    struct Case {
        std::string text;
        std::string message;
    };
    // Values are not converted to fit: "5" does not become 5 and 1.5 is not cut to 1. The two
    // range cases lie just outside what 32 bits hold: 4294967296 is 2^32, whose low 32 bits are 0
    // and would pass for a real code, and -2147483649 is one below the lowest signed value.
    const std::vector<Case> cases = {
        {R"({"errorCode":"5"})", R"(JSON member "errorCode": integer expected, string found)"},
        {R"({"errorCode":1.5})", R"(JSON member "errorCode": integer expected, fractional number found)"},
        {R"({"errorCode":4294967296})", R"(JSON member "errorCode": integer out of range)"},
        {R"({"errorCode":-2147483649})", R"(JSON member "errorCode": integer out of range)"},
        {R"({"token":5})", R"(JSON member "token": string expected, number found)"},
        {R"({"token":{"a":1}})", R"(JSON member "token": string expected, object found)"},
        {R"({"processingResponse":true})", R"(JSON member "processingResponse": string expected, boolean found)"},
    };
    for (const auto& c : cases) {
        TSbpAuthorizeResp resp;
        try {
            resp.Parse(c.text);
            // Reached only when Parse did not throw; without it a case that raises no error would
            // pass unnoticed.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EJsonValueError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }

    TSbpGetPayStatusResp status;
    // A number does not count as a boolean, not even 1.
    EXPECT_THROW(status.Parse(R"({"isStatusFinal":1})"), EJsonValueError);
    TSbpGetPayStatusResp limits;
    // Both ends of the signed 32-bit range are still accepted, so the range check refuses nothing
    // too early.
    limits.Parse(R"({"status":-2147483648,"paymentType":2147483647})");
    EXPECT_EQ(limits.status.GetValue(), -2147483648);
    EXPECT_EQ(limits.paymentType.GetValue(), 2147483647);
}

TEST(SbpMessages, PayStatusKeepsItsTextAndPairs)
{
    // "b" comes before "a" and the second value is empty, so sorting the pairs or dropping empty
    // ones would show up below.
    const std::string text = R"({"errorCode":0,"status":4,"isStatusFinal":true,"amount":"10.50",)"
                             R"("additionalProcessingInfo":[{"name":"b","value":"2"},{"name":"a","value":""}]})";
    TSbpGetPayStatusResp resp;
    resp.Parse(text);
    EXPECT_EQ(resp.rawData, text);
    EXPECT_EQ(resp.status.GetValue(), 4);
    EXPECT_TRUE(resp.isStatusFinal.GetValue());
    EXPECT_EQ(resp.amount.GetValue(), "10.50");
    const TPairArray& pairs = resp.additionalProcessingInfo.GetValue();
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].name, "b");
    EXPECT_EQ(pairs[0].value, "2");
    EXPECT_EQ(pairs[1].name, "a");
    EXPECT_EQ(pairs[1].value, "");

    resp.Parse(R"({"additionalProcessingInfo":[]})");
    // An empty array is a value with no entries, whereas an absent or null member has no value at
    // all.
    EXPECT_TRUE(resp.additionalProcessingInfo.HasValue);
    EXPECT_TRUE(resp.additionalProcessingInfo.GetValue().empty());
}

TEST(SbpMessages, BadArraysAreErrorsNamingTheEntry)
{
    struct Case {
        std::string text;
        std::string message;
    };
    // The message gives the path to the bad entry, with indexes from 0: in the second case the
    // first pair is complete, so the error names [1]. Inside a pair both members are required and
    // null counts as missing, although an empty string is accepted.
    const std::vector<Case> cases = {
        {R"({"additionalProcessingInfo":{"name":"a"}})", R"(JSON member "additionalProcessingInfo": array expected, object found)"},
        {R"({"additionalProcessingInfo":[{"name":"a","value":"1"},{"value":"2"}]})", R"(JSON member "additionalProcessingInfo[1].name": missing)"},
        {R"({"additionalProcessingInfo":[{"name":"a"}]})", R"(JSON member "additionalProcessingInfo[0].value": missing)"},
        {R"({"additionalProcessingInfo":[{"name":"a","value":null}]})", R"(JSON member "additionalProcessingInfo[0].value": missing)"},
        {R"({"additionalProcessingInfo":[{"name":"a","value":3}]})", R"(JSON member "additionalProcessingInfo[0].value": string expected, number found)"},
        {R"({"additionalProcessingInfo":["a"]})", R"(JSON member "additionalProcessingInfo[0]": object expected, string found)"},
    };
    for (const auto& c : cases) {
        TSbpGetPayStatusResp resp;
        try {
            resp.Parse(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EJsonValueError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(SbpMessages, ProcessingInfosInOrder)
{
    // Each level of the nested answer follows the same optional rules: processings hold settings,
    // and settings hold options.
    TSbpGetProcessingInfos infos;
    infos.Parse(R"({"errorCode":0,"processingInfos":[)"
                R"({"processingId":"p1","name":"First","useCancel":true,"refundTimeoutSec":60,"isSBP":true,)"
                R"("settings":[{"name":"s1","settingTypeEnum":4,"isRequired":false,"options":["x","y"]},)"
                R"({"name":"s2","settingTypeEnum":9,"options":null}]},)"
                R"({"processingId":"p2","settings":null}]})");
    // This reference and the one to the settings point into infos, so they are read only before
    // the next Parse replaces the contents.
    const TSbpProcessingInfoArray& list = infos.processingInfos.GetValue();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].processingId.GetValue(), "p1");
    EXPECT_EQ(list[0].name.GetValue(), "First");
    EXPECT_TRUE(list[0].useCancel.GetValue());
    // A flag the answer does not mention stays empty instead of turning into false.
    EXPECT_FALSE(list[0].useRefund.HasValue);
    EXPECT_EQ(list[0].refundTimeoutSec.GetValue(), 60);
    EXPECT_TRUE(list[0].isSBP.GetValue());
    const TSbpProcessingSettingArray& settings = list[0].settings.GetValue();
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].options.GetValue(), (TStringArray {"x", "y"}));
    EXPECT_EQ(settings[0].SettingTypeAsString(), "выбор");
    // The null options of the second setting leave it without a list, and its type 9 lies outside
    // the named types, so it gets the fallback text.
    EXPECT_FALSE(settings[1].options.HasValue);
    EXPECT_EQ(settings[1].SettingTypeAsString(), "Неизвестный тип");
    EXPECT_EQ(list[1].processingId.GetValue(), "p2");
    EXPECT_FALSE(list[1].settings.HasValue);

    try {
        // The path grows by one part at each level. The first option, "a", is valid, so the error
        // points to index 1 of the innermost array.
        infos.Parse(R"({"processingInfos":[{"settings":[{"options":["a",1]}]}]})");
        ADD_FAILURE() << "no error";
    } catch (const EJsonValueError& e) {
        EXPECT_EQ(e.Message(), R"(JSON member "processingInfos[0].settings[0].options[1]": string expected, number found)");
    }
    EXPECT_THROW(infos.Parse(R"({"processingInfos":[5]})"), EJsonValueError);
}

TEST(SbpMessages, OtherAnswers)
{
    TSbpCreateCashRegisterCodeResp code;
    code.Parse(R"({"payData":"https://qr.example/AD1","additionalProcessingPaymentId":"ap","errorMessage":""})");
    EXPECT_EQ(code.payData.GetValue(), "https://qr.example/AD1");
    EXPECT_EQ(code.additionalProcessingPaymentId.GetValue(), "ap");
    // An empty text in the answer still counts as a value; only null or absence empties the
    // member.
    EXPECT_EQ(code.errorMessage.GetValue(), "");

    TSbpCancelResp cancel;
    cancel.Parse(R"({"processingCancelPaymentId":"c","status":6})");
    EXPECT_EQ(cancel.processingCancelPaymentId.GetValue(), "c");
    EXPECT_EQ(cancel.status.GetValue(), 6);

    TSbpRefundResp refund;
    refund.Parse(R"({"additionalProcessingInfo":"text","isStatusFinal":false,"processingRefundStatusResponse":"r"})");
    // In a refund answer this member is plain text, while the pay status answer has an array of
    // pairs under the same name; hence the array below is an error.
    EXPECT_EQ(refund.additionalProcessingInfo.GetValue(), "text");
    EXPECT_FALSE(refund.isStatusFinal.GetValue());
    EXPECT_EQ(refund.processingRefundStatusResponse.GetValue(), "r");
    EXPECT_THROW(refund.Parse(R"({"additionalProcessingInfo":[]})"), EJsonValueError);

    TSbpAuthorizeResp auth;
    auth.Parse(R"({"token":"t","tokenExpirationDate":"2030-01-01T00:00:00"})");
    EXPECT_EQ(auth.tokenExpirationDate.GetValue(), "2030-01-01T00:00:00");
    EXPECT_FALSE(auth.IsTokenExpired());
}

TEST(SbpMessages, StatusAndSettingTexts)
{
    // The position in the list is the status number, so 4 gives "успешно выполнен". The entries at
    // 0 and 10 lie on either side of the named range 1 to 9 and get the fallback.
    const std::vector<std::string> texts = {"Неизвестный", "новый", "создан в процессинге",
        "в процессе выполнения в процессинге", "успешно выполнен", "ошибка", "отменен",
        "частично возвращен", "возвращен полностью", "в процессе возврата", "Неизвестный"};
    TSbpGetPayStatusResp resp;
    // A missing status gives an empty text and no exception, unlike a missing setting type further
    // down.
    EXPECT_EQ(resp.StatusDesc(), "");
    for (size_t i = 0; i < texts.size(); ++i) {
        resp.status.SetValue(static_cast<int>(i));
        EXPECT_EQ(resp.StatusDesc(), texts[i]) << i;
    }
    resp.status.SetValue(-1);
    EXPECT_EQ(resp.StatusDesc(), "Неизвестный");

    const std::vector<std::string> types = {"Неизвестный тип", "строка", "целое число", "дробное число",
                                            "выбор", "булево", "Base64", "Неизвестный тип"};
    TSbpProcessingSetting setting;
    // Without a type the exception of GetValue comes through, so callers must know that the type
    // is present.
    EXPECT_THROW(setting.SettingTypeAsString(), EOptionalEmpty);
    for (size_t i = 0; i < types.size(); ++i) {
        setting.settingTypeEnum.SetValue(static_cast<int>(i));
        EXPECT_EQ(setting.SettingTypeAsString(), types[i]) << i;
    }
}

TEST(SbpMessages, RPos)
{
    // Positions count from 1 so that 0 can mean "not found": the slashes of "a/b/c" stand at 2 and
    // 4, and the last one wins.
    EXPECT_EQ(RPos("a/b/c", '/'), 4);
    EXPECT_EQ(RPos("/", '/'), 1);
    EXPECT_EQ(RPos("abc", '/'), 0);
    EXPECT_EQ(RPos("", '/'), 0);
}

TEST(SbpMessages, CashLinkCode)
{
    struct Case {
        std::string link;
        std::string code;
    };
    // The code is what stands between the last slash and the question mark. It may be empty: a
    // link that ends in its slash is well formed and gives "".
    const std::vector<Case> cases = {
        {"https://qr.example/AB12?amount=5", "AB12"},
        {"https://qr.example/AB12", "AB12"},
        {"https://qr.example/?amount=5", ""},
        {"https://qr.example/", ""},
        {"/", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractCashLinkCode(c.link), c.code) << c.link;
    // Without a slash before the query the link is refused. In "AB12?x=/y" the only slash belongs
    // to the query and does not count, so a plain search for the last slash in the whole link
    // would wrongly give "y".
    for (const std::string link : {"AB12", "AB12?x=/y", ""}) {
        try {
            ExtractCashLinkCode(link);
            ADD_FAILURE() << "no error for " << link;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Некорректный формат кассовой ссылки");
        }
    }
}

TEST(LogMask, SecretsBecomeStars)
{
    struct Case {
        std::string text;
        std::string masked;
    };
    // Names match in any letter case but only as a whole, so tokenExpirationDate and "tokens" stay
    // readable, as does "token" when it is a value. An escaped quote does not end a secret, a
    // number is replaced without quotes, and empty or null values are left alone. A string that is
    // cut off is masked to its end and gets a closing quote. In a link the secret ends at & or #.
    const std::vector<Case> cases = {
        {R"({"Login":"u","Password":"p\"w","INN":"1"})", R"({"Login":"u","Password":"***","INN":"1"})"},
        {R"({"token" : "abc", "tokenExpirationDate":"2030"})", R"({"token" : "***", "tokenExpirationDate":"2030"})"},
        {R"({"TOKEN":12345,"x":1})", R"({"TOKEN":***,"x":1})"},
        {R"({"token":"","password":null})", R"({"token":"","password":null})"},
        {R"({"note":"token","token":"t"})", R"({"note":"token","token":"***"})"},
        {R"(<html>{"password":"cut)", R"(<html>{"password":"***")"},
        {"https://h/x?token=abc&a=1&Password=p#f", "https://h/x?token=***&a=1&Password=***#f"},
        {"https://h/x?tokens=abc", "https://h/x?tokens=abc"},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSecrets(c.text), c.masked) << c.text;
}
