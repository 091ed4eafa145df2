#pragma once
// A client of the payment service's REST API for payments through the
// Faster Payments System: login, payments (also by a cash-register link),
// cash-register links, status, cancel, refund, the processings list and the
// service's test scenario. Each operation sends one request and waits for
// its answer; a failed HTTP status, an answer that is not a JSON object or
// the service's own error code raise an exception.

#include "foundation/untLogger.h"
#include "testprog/payments/SbpMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TDataSender;

class TLindrexClient {
public:
    // The configuration value holding the service's base address; there is
    // no default.
    static constexpr const char* BaseUrlConfigName = "LindrexBaseUrl";
    static constexpr const char* DefaultProcessingName = "NSPK_SBP_Login";

    TLindrexClient();
    ~TLindrexClient();
    TLindrexClient(const TLindrexClient&) = delete;
    TLindrexClient& operator=(const TLindrexClient&) = delete;

    // The base address, ending in "/".
    std::string GetBaseUrl() const;
    void SetBaseUrl(std::string AValue) { FBaseUrl = std::move(AValue); }
    const std::string& ProcessingName() const { return FProcessingName; }
    void SetProcessingName(std::string AValue) { FProcessingName = std::move(AValue); }
    // The token of the last authorisation; empty before one succeeded.
    std::string GetToken() const;
    const TSbpAuthorizeResp& AuthorizeResult() const { return FAuthorizeResult; }
    TDataSender& Sender() { return *FSender; }

    void Authorize(const std::string& ALogin, const std::string& APassword, const std::string& AINN);
    void AuthorizeSbp(const TSbpAuthorize& AData);
    // `ACashLink` may be empty; else the payment is made for its code.
    void CreatePayData(const std::string& ARequestId, const std::string& AClientPaymentId, uint64_t AAmount,
                       const std::string& ACashLink, TSbpCreatePayDataResp& AResult);
    void CreateCashRegisterCode(const std::string& ARequestId, TSbpCreateCashRegisterCodeResp& AResult);
    void GetPayStatus(const std::string& ARequestId, const std::string& AClientPaymentId,
                      TSbpGetPayStatusResp& AResult);
    void Cancel(const std::string& ARequestId, const std::string& AClientPaymentId,
                const std::string& ACancelClientPaymentId, TSbpCancelResp& AResult);
    void Refund(const std::string& ARequestId, const std::string& AServerPaymentId,
                const std::string& ARefundPaymentClientId, uint64_t AAmountToRefund, TSbpRefundResp& AResult);
    void GetProcessingInfos(TSbpGetProcessingInfos& AResult);
    void TestRun(const std::string& AProcessingPaymentId);

    // 32 upper-case hexadecimal digits of a new random GUID.
    static std::string CreateGUID();
    // 16 digits: three random ones, then the milliseconds since 1 January
    // 2000 (local time). IDs of one process never repeat within a millisecond.
    static std::string CreateUniqueID();
    // The same with another clock (milliseconds since 1 January 2000).
    static std::string CreateUniqueID(const std::function<int64_t()>& AClock);

private:
    std::string RequestUrl(const std::string& APath) const;
    template <typename TRequest, typename TResult>
    void PostRequest(const TRequest& ARequest, const std::string& APath, const std::string& AOperation,
                     const std::string& AErrorEnd, TResult& AResult);
    void DoAuthorize(const TSbpAuthorize& AData);
    void CheckStatus(const std::string& AOperation) const;
    void CheckJsonObject(const std::string& AOperation) const;

    std::unique_ptr<TDataSender> FSender;
    std::string FBaseUrl;
    std::string FProcessingName = DefaultProcessingName;
    TSbpAuthorizeResp FAuthorizeResult;
    TLogger FLogger {"TLindrexClient"};
};
