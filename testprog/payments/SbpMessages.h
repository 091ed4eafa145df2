#pragma once
// Requests and answers of the payment service's JSON API for payments
// through the Faster Payments System. Field names are the JSON keys.

#include "testprog/payments/JsonObjectHelper.h"
#include "testprog/payments/Optional.h"

#include <cstdint>
#include <string>
#include <vector>

// The processing every login authorisation names.
inline constexpr const char* SbpLoginProcessingName = "NSPK_SBP_Login";

struct TValueRec {
    std::string name;
    std::string value;
};

using TPairArray = std::vector<TValueRec>;
using TStringArray = std::vector<std::string>;

// ---- requests: ToJson adds the members to the object in the API's order

struct TSbpAuthorize {
    std::string Login;
    std::string Password;
    std::string INN;

    void ToJson(TJson& AJson) const;
};

struct TSbpCreatePayData {
    std::string processingName;
    std::string requestId;
    std::string token;
    std::string clientPaymentId;
    uint64_t amount = 0; // kopecks
    std::string paymentPurpose;
    std::string qrcId;

    void ToJson(TJson& AJson) const;
};

struct TSbpCreateCashRegisterCode {
    std::string processingName;
    std::string requestId;
    std::string token;

    void ToJson(TJson& AJson) const;
};

struct TSbpGetPayStatus {
    std::string processingName;
    std::string requestId;
    std::string token;
    std::string clientPaymentId;

    void ToJson(TJson& AJson) const;
};

struct TSbpCancel {
    std::string processingName;
    std::string requestId;
    std::string token;
    std::string clientPaymentId;
    std::string cancelClientPaymentId;

    void ToJson(TJson& AJson) const;
};

struct TSbpRefund {
    std::string processingName;
    std::string requestId;
    std::string token;
    std::string serverPaymentId;
    std::string refundPaymentClientId;
    uint64_t amountToRefund = 0; // kopecks, like the payment's amount

    void ToJson(TJson& AJson) const;
};

// ---- answers: Parse(text) fills every field; a text that is not a JSON
// object leaves them all empty

struct TSbpAuthorizeResp {
    TOptional<std::string> token;
    TOptional<std::string> tokenExpirationDate;
    TOptional<int> errorCode;
    TOptional<std::string> errorMessage;
    TOptional<std::string> processingResponse;

    void Parse(const std::string& AText);
    // The client never renews a token by itself.
    bool IsTokenExpired() const { return false; }
};

struct TSbpCreatePayDataResp {
    TOptional<std::string> responseId;
    TOptional<std::string> requestId;
    TOptional<std::string> payData;
    TOptional<std::string> processingPaymentId;
    TOptional<std::string> serverPaymentId;
    TOptional<int> errorCode;
    TOptional<std::string> errorMessage;
    TOptional<std::string> processingResponse;

    void Parse(const std::string& AText);
};

struct TSbpCreateCashRegisterCodeResp {
    TOptional<std::string> responseId;
    TOptional<std::string> requestId;
    TOptional<std::string> payData;
    TOptional<std::string> processingPaymentId;
    TOptional<std::string> additionalProcessingPaymentId;
    TOptional<int> errorCode;
    TOptional<std::string> errorMessage;
    TOptional<std::string> processingResponse;

    void Parse(const std::string& AText);
};

struct TSbpGetPayStatusResp {
    TOptional<int> errorCode;
    TOptional<std::string> errorMessage;
    TOptional<std::string> processingPaymentId;
    TOptional<std::string> serverPaymentId;
    TOptional<int> status;
    TOptional<bool> isStatusFinal;
    TOptional<std::string> processingResponse;
    TOptional<std::string> payerId;
    TOptional<int> paymentType;
    TOptional<std::string> amount;
    TOptional<TPairArray> additionalProcessingInfo;
    std::string rawData; // the whole answer as received

    void Parse(const std::string& AText);
    // The text of `status`; empty when there is none.
    std::string StatusDesc() const;
};

struct TSbpCancelResp {
    TOptional<int> errorCode;
    TOptional<std::string> errorMessage;
    TOptional<std::string> processingResponse;
    TOptional<std::string> processingCancelPaymentId;
    TOptional<int> status;

    void Parse(const std::string& AText);
};

struct TSbpRefundResp {
    TOptional<int> errorCode;
    TOptional<std::string> errorMessage;
    TOptional<std::string> processingResponse;
    TOptional<std::string> processingRefundPaymentId;
    TOptional<int> status;
    TOptional<bool> isStatusFinal;
    TOptional<std::string> additionalProcessingInfo;
    TOptional<std::string> processingRefundStatusResponse;

    void Parse(const std::string& AText);
};

struct TSbpProcessingSetting {
    TOptional<std::string> name;
    TOptional<std::string> description;
    TOptional<int> settingTypeEnum;
    TOptional<bool> isRequired;
    TOptional<TStringArray> options;

    void Parse(const TJson& AValue);
    // The text of `settingTypeEnum`; raises EOptionalEmpty when it is absent.
    std::string SettingTypeAsString() const;
};

using TSbpProcessingSettingArray = std::vector<TSbpProcessingSetting>;

struct TSbpProcessingInfo {
    TOptional<std::string> processingId;
    TOptional<std::string> name;
    TOptional<std::string> description;
    TOptional<bool> useCreatePayData;
    TOptional<bool> usePay;
    TOptional<bool> useGetPayStatus;
    TOptional<bool> useCancel;
    TOptional<bool> useRefund;
    TOptional<bool> useCreateCashRegisterCode;
    TOptional<int> refundTimeoutSec;
    TOptional<std::string> registrationInfo;
    TOptional<bool> isSBP;
    TOptional<TSbpProcessingSettingArray> settings;

    void Parse(const TJson& AValue);
};

using TSbpProcessingInfoArray = std::vector<TSbpProcessingInfo>;

struct TSbpGetProcessingInfos {
    TOptional<int> errorCode;
    TOptional<std::string> errorMessage;
    TOptional<std::string> processingResponse;
    TOptional<TSbpProcessingInfoArray> processingInfos;

    void Parse(const std::string& AText);
};

// Array entries. A name/value pair needs both members as strings.
void ReadJsonValue(const TJson& AValue, const std::string& AKey, TValueRec& ATarget);
void ReadJsonValue(const TJson& AValue, const std::string& AKey, TSbpProcessingSetting& ATarget);
void ReadJsonValue(const TJson& AValue, const std::string& AKey, TSbpProcessingInfo& ATarget);

// The 1-based position of the last `C` in `S`; 0 when there is none.
int RPos(const std::string& S, char C);

// The code of a cash-register link: what follows the last "/" before the
// first "?". A link without "/" raises an error.
std::string ExtractCashLinkCode(const std::string& ALink);
