/*
 * Talks to the payment service: each operation fills a request record, and PostRequest turns it
 * into JSON, sends it through FSender and parses the answer into the caller's result.
 * Authorisation comes first, because the token it leaves in FAuthorizeResult is copied into the
 * later payment requests; without it they carry an empty token. An answer passes three checks in
 * turn: the HTTP status, that the body is a JSON object, and the service's own error code. The end
 * of the code makes the identifiers callers can use for requests, from a random UUID or from a
 * clock reading with a random prefix.
 */
#include "testprog/payments/LindrexClient.h"

#include "platform/rtl/Config.h"
#include "platform/rtl/Text.h"
#include "testprog/payments/DataSender.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <bitset>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

namespace {

const std::string CrLf = "\r\n";

// The service can report a failure inside an answer with status 200. An absent error code counts
// as success, just like 0. AEnd is appended to the message as it stands.
template <typename TResult>
void CheckServiceError(const TResult& AResult, const std::string& AOperation, const std::string& AEnd)
{
    if (AResult.errorCode.HasValue && AResult.errorCode.GetValue() != 0)
        RaiseError(AOperation + " error: " + std::to_string(AResult.errorCode.GetValue()) + ", "
                   + AResult.errorMessage.GetValue() + AEnd);
}

// The process's one source of unique IDs: one engine seeded once, and the
// random parts already given in the current millisecond.
class TUniqueIdSource {
public:
    static constexpr int RandomCount = 999; // 000 .. 998

    // Joins a random part and a clock reading, and does not repeat a random part while the reading
    // stays the same. The lock is held during the wait as well, so other callers queue behind it.
    // AClock must move on: with a fixed reading, the call after the 999th does not return.
    std::string Next(const std::function<int64_t()>& AClock)
    {
        std::lock_guard lock(FLock);
        for (;;) {
            const int64_t ms = AClock();
            if (ms != FMilliseconds) {
                FMilliseconds = ms;
                FUsed.reset();
            }
            // At least one random part is free here, so the draw below ends, though it takes more
            // tries as the set fills up.
            if (FUsed.count() < RandomCount) {
                int random;
                do
                    random = FDistribution(FEngine);
                while (FUsed.test(static_cast<size_t>(random)));
                FUsed.set(static_cast<size_t>(random));
                char text[40];
                // Both numbers are padded with zeros: 7 at 830000000000 ms gives
                // "0070830000000000", 16 digits.
                std::snprintf(text, sizeof text, "%.3d%.13lld", random, static_cast<long long>(ms));
                return text;
            }
            // Every random part of this millisecond is taken: wait for the next.
            std::this_thread::yield();
        }
    }

private:
    std::mutex FLock;
    std::mt19937 FEngine {std::random_device {}()};
    std::uniform_int_distribution<int> FDistribution {0, RandomCount - 1};
    int64_t FMilliseconds = -1;
    std::bitset<RandomCount> FUsed;
};

TUniqueIdSource& UniqueIdSource()
{
    static TUniqueIdSource source;
    return source;
}

// The wall clock, as the local calendar shows it.
int64_t LocalMillisecondsSince2000()
{
    // Date and time are taken from one reading so they cannot straddle midnight. Both ends are
    // then labelled UTC, which keeps the zone's offset out of the difference: local midnight on 2
    // January 2000 gives 86400000 in every zone.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime wall(now.date(), now.time(), QTimeZone::utc());
    const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch.msecsTo(wall);
}

} // namespace

TLindrexClient::TLindrexClient()
    : FSender(std::make_unique<TDataSender>()), FBaseUrl(rtl::ConfigValueDef(BaseUrlConfigName, ""))
{
}

TLindrexClient::~TLindrexClient() = default;

std::string TLindrexClient::GetBaseUrl() const
{
    // Paths are appended without a leading slash, so the base must end in exactly the one it has
    // or gets here.
    if (!FBaseUrl.empty() && FBaseUrl.back() == '/')
        return FBaseUrl;
    return FBaseUrl + "/";
}

std::string TLindrexClient::GetToken() const
{
    return FAuthorizeResult.token.HasValue ? FAuthorizeResult.token.FValue : std::string();
}

std::string TLindrexClient::RequestUrl(const std::string& APath) const
{
    // Raised before anything is sent, so a blank setting is reported by its name instead of as an
    // invalid address.
    if (rtl::TrimBlanks(FBaseUrl).empty())
        RaiseError(std::string("The payment service address is not configured: set the configuration value ")
                   + BaseUrlConfigName);
    return GetBaseUrl() + APath;
}

void TLindrexClient::CheckStatus(const std::string& AOperation) const
{
    const TDataResponse& response = FSender->Respone();
    // Other success codes, such as 204, and redirects are errors here too, since the sender does
    // not follow redirects.
    if (response.StatusCode != 200)
        RaiseError(AOperation + " error:" + std::to_string(response.StatusCode) + ", " + response.StatusText
                   + "; " + response.Content);
}

void TLindrexClient::CheckJsonObject(const std::string& AOperation) const
{
    const TDataResponse& response = FSender->Respone();
    // Checked apart from the parsing of the result so that the error can name the operation and
    // show the body received.
    if (!ParseJsonObjectText(response.Content).is_object())
        RaiseError(AOperation + " error: the answer is not a JSON object; " + response.Content);
}

template <typename TRequest, typename TResult>
void TLindrexClient::PostRequest(const TRequest& ARequest, const std::string& APath, const std::string& AOperation,
                                 const std::string& AErrorEnd, TResult& AResult)
{
    const std::string url = RequestUrl(APath);
    TJson json = TJson::object();
    ARequest.ToJson(json);
    FSender->Post(url, json);
    CheckStatus(AOperation);
    CheckJsonObject(AOperation);
    // The result is filled before the service's error code is checked, so the caller still finds
    // that code in AResult after the exception.
    AResult.Parse(FSender->Respone().Content);
    CheckServiceError(AResult, AOperation, AErrorEnd);
}

void TLindrexClient::DoAuthorize(const TSbpAuthorize& AData)
{
    // A failed authorisation leaves no token behind.
    FAuthorizeResult.token.SetEmpty();
    try {
        PostRequest(AData, "api/v1/AuthorizeByLogin", "Authorize", "", FAuthorizeResult);
    } catch (...) {
        // The answer is parsed before its error code is checked, so a refused login could already
        // have stored a token. The other members stay as parsed.
        FAuthorizeResult.token.SetEmpty();
        throw;
    }
}

void TLindrexClient::Authorize(const std::string& ALogin, const std::string& APassword, const std::string& AINN)
{
    DoAuthorize(TSbpAuthorize {ALogin, APassword, AINN});
}

void TLindrexClient::AuthorizeSbp(const TSbpAuthorize& AData)
{
    FLogger.Debug("AuthorizeSbp");
    DoAuthorize(AData);
}

void TLindrexClient::CreatePayData(const std::string& ARequestId, const std::string& AClientPaymentId,
                                   uint64_t AAmount, const std::string& ACashLink, TSbpCreatePayDataResp& AResult)
{
    TSbpCreatePayData data;
    data.processingName = FProcessingName;
    data.requestId = ARequestId;
    data.token = GetToken();
    data.clientPaymentId = AClientPaymentId;
    data.amount = AAmount;
    // Without a cash link, qrcId keeps its initial state.
    if (!ACashLink.empty())
        data.qrcId = ExtractCashLinkCode(ACashLink);
    PostRequest(data, "api/v1/CreatePayData", "CreatePayData", "", AResult);
}

void TLindrexClient::CreateCashRegisterCode(const std::string& ARequestId, TSbpCreateCashRegisterCodeResp& AResult)
{
    FLogger.Debug("CreateCashRegisterCode(requestId: " + ARequestId + ")");
    // The values fill the record by position, here and in the methods below, so their order must
    // match its members. Several are strings, and a swap would still compile.
    const TSbpCreateCashRegisterCode data {FProcessingName, ARequestId, GetToken()};
    PostRequest(data, "api/v1/CreateCashRegisterCode", "CreateCashRegisterCode", "", AResult);
}

void TLindrexClient::GetPayStatus(const std::string& ARequestId, const std::string& AClientPaymentId,
                                  TSbpGetPayStatusResp& AResult)
{
    const TSbpGetPayStatus data {FProcessingName, ARequestId, GetToken(), AClientPaymentId};
    PostRequest(data, "api/v1/GetPayStatus", "GetPayStatus", "", AResult);
}

void TLindrexClient::Cancel(const std::string& ARequestId, const std::string& AClientPaymentId,
                            const std::string& ACancelClientPaymentId, TSbpCancelResp& AResult)
{
    FLogger.Debug("Cancel(requestId: " + ARequestId + "; clientPaymentId: " + AClientPaymentId
                  + "; cancelClientPaymentId: " + ACancelClientPaymentId + ")");
    const TSbpCancel data {FProcessingName, ARequestId, GetToken(), AClientPaymentId, ACancelClientPaymentId};
    // Cancel and Refund end the service's error message with a line break; the other operations
    // pass an empty end.
    PostRequest(data, "api/v1/Cancel", "Cancel", CrLf, AResult);
}

void TLindrexClient::Refund(const std::string& ARequestId, const std::string& AServerPaymentId,
                            const std::string& ARefundPaymentClientId, uint64_t AAmountToRefund,
                            TSbpRefundResp& AResult)
{
    FLogger.Debug("Refund(requestId: " + ARequestId + "; serverPaymentId: " + AServerPaymentId
                  + "; refundPaymentClientId: " + ARefundPaymentClientId
                  + "; AmountToRefund: " + std::to_string(AAmountToRefund) + ")");
    const TSbpRefund data {FProcessingName, ARequestId, GetToken(), AServerPaymentId, ARefundPaymentClientId,
                           AAmountToRefund};
    PostRequest(data, "api/v1/Refund", "Refund", CrLf, AResult);
}

void TLindrexClient::GetProcessingInfos(TSbpGetProcessingInfos& AResult)
{
    // This request carries no token, so it works before authorisation, and no service error code
    // is checked.
    FSender->Get(RequestUrl("api/v1/GetProcessingInfos"));
    CheckStatus("GetProcessingInfos");
    CheckJsonObject("GetProcessingInfos");
    AResult.Parse(FSender->Respone().Content);
}

void TLindrexClient::TestRun(const std::string& AProcessingPaymentId)
{
    // Encoding keeps characters such as "&" inside the parameter: "a&b" is sent as "a%26b".
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(AProcessingPaymentId));
    FSender->Get(RequestUrl("nspk/test/run/?testNum=10001&userQR=" + encoded.toStdString()));
    // The body is not parsed; status 200 alone counts as success.
    CheckStatus("TestRun");
}

std::string TLindrexClient::CreateGUID()
{
    // Id128 leaves out braces and hyphens, so the result is 32 upper-case hex digits.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper().toStdString();
}

std::string TLindrexClient::CreateUniqueID()
{
    return CreateUniqueID(LocalMillisecondsSince2000);
}

std::string TLindrexClient::CreateUniqueID(const std::function<int64_t()>& AClock)
{
    // The source is shared by all clients in the process, whichever clock they pass.
    return UniqueIdSource().Next(AClock);
}
