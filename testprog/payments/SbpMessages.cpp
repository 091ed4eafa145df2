/*
 * Converts the payment service's messages between structs and JSON. A request writes its fields
 * into an object supplied by the caller; an answer turns its text into a JSON object and reads its
 * fields from that. The list of processings is nested: its entries and their settings are records
 * with a Parse of their own, taking a JSON value instead of text. The helpers at the end take the
 * code out of a cash-register link, which a payment request can carry as qrcId.
 */
#include "testprog/payments/SbpMessages.h"

// Every field is read under the key that is its own name.
#define READ_MEMBER(field) ReadOptValue(json, #field, field)

void TSbpAuthorize::ToJson(TJson& AJson) const
{
    // The processing name is a constant here, as the struct has no field for it; the other
    // requests send the name they were given.
    AJson["processingName"] = SbpLoginProcessingName;
    AJson["Login"] = Login;
    AJson["Password"] = Password;
    AJson["INN"] = INN;
}

void TSbpCreatePayData::ToJson(TJson& AJson) const
{
    AJson["processingName"] = processingName;
    AJson["requestId"] = requestId;
    AJson["token"] = token;
    AJson["clientPaymentId"] = clientPaymentId;
    // Sent as a whole number of kopecks, so 150 roubles go out as 15000.
    AJson["amount"] = amount;
    // The code and the flag go together: without a code neither member is sent, and the flag is
    // never sent as false.
    if (!qrcId.empty()) {
        AJson["qrcId"] = qrcId;
        AJson["useStaticCode"] = true;
    }
    // An empty purpose leaves the member out instead of sending an empty string.
    if (!paymentPurpose.empty())
        AJson["paymentPurpose"] = paymentPurpose;
}

void TSbpCreateCashRegisterCode::ToJson(TJson& AJson) const
{
    AJson["processingName"] = processingName;
    AJson["requestId"] = requestId;
    AJson["token"] = token;
}

void TSbpGetPayStatus::ToJson(TJson& AJson) const
{
    AJson["processingName"] = processingName;
    AJson["requestId"] = requestId;
    AJson["token"] = token;
    AJson["clientPaymentId"] = clientPaymentId;
}

void TSbpCancel::ToJson(TJson& AJson) const
{
    AJson["processingName"] = processingName;
    AJson["requestId"] = requestId;
    AJson["token"] = token;
    AJson["clientPaymentId"] = clientPaymentId;
    AJson["cancelClientPaymentId"] = cancelClientPaymentId;
}

void TSbpRefund::ToJson(TJson& AJson) const
{
    AJson["processingName"] = processingName;
    AJson["requestId"] = requestId;
    AJson["token"] = token;
    // The status and cancel requests carry clientPaymentId, but a refund carries serverPaymentId,
    // a field found in the answers to payment creation and status requests.
    AJson["serverPaymentId"] = serverPaymentId;
    AJson["refundPaymentClientId"] = refundPaymentClientId;
    AJson["amountToRefund"] = amountToRefund;
}

void TSbpAuthorizeResp::Parse(const std::string& AText)
{
    // READ_MEMBER expands to code that uses a variable called `json`, so this local must keep its
    // name. It also makes the key from the field's name: renaming a field changes the key that is
    // read.
    const TJson json = ParseJsonObjectText(AText);
    READ_MEMBER(token);
    READ_MEMBER(tokenExpirationDate);
    READ_MEMBER(errorCode);
    READ_MEMBER(errorMessage);
    READ_MEMBER(processingResponse);
}

void TSbpCreatePayDataResp::Parse(const std::string& AText)
{
    const TJson json = ParseJsonObjectText(AText);
    READ_MEMBER(responseId);
    READ_MEMBER(requestId);
    READ_MEMBER(payData);
    READ_MEMBER(processingPaymentId);
    READ_MEMBER(serverPaymentId);
    READ_MEMBER(errorCode);
    READ_MEMBER(errorMessage);
    READ_MEMBER(processingResponse);
}

void TSbpCreateCashRegisterCodeResp::Parse(const std::string& AText)
{
    const TJson json = ParseJsonObjectText(AText);
    READ_MEMBER(responseId);
    READ_MEMBER(requestId);
    READ_MEMBER(payData);
    READ_MEMBER(processingPaymentId);
    READ_MEMBER(additionalProcessingPaymentId);
    READ_MEMBER(errorCode);
    READ_MEMBER(errorMessage);
    READ_MEMBER(processingResponse);
}

void TSbpGetPayStatusResp::Parse(const std::string& AText)
{
    // Stored before parsing, so the received text is kept even when parsing fails.
    rawData = AText;
    const TJson json = ParseJsonObjectText(AText);
    READ_MEMBER(errorCode);
    READ_MEMBER(errorMessage);
    READ_MEMBER(processingPaymentId);
    READ_MEMBER(serverPaymentId);
    READ_MEMBER(status);
    READ_MEMBER(isStatusFinal);
    READ_MEMBER(processingResponse);
    READ_MEMBER(payerId);
    READ_MEMBER(paymentType);
    // Read as text, although the requests send their amounts as numbers.
    READ_MEMBER(amount);
    READ_MEMBER(additionalProcessingInfo);
}

std::string TSbpGetPayStatusResp::StatusDesc() const
{
    // Checked first because GetValue raises an exception on an absent value.
    if (!status.HasValue)
        return {};
    switch (status.GetValue()) {
    case 1: return "новый";
    case 2: return "создан в процессинге";
    case 3: return "в процессе выполнения в процессинге";
    case 4: return "успешно выполнен";
    case 5: return "ошибка";
    case 6: return "отменен";
    case 7: return "частично возвращен";
    case 8: return "возвращен полностью";
    case 9: return "в процессе возврата";
    // A code outside 1 to 9 gets a general word and not an error, so an unfamiliar status can
    // still be shown.
    default: return "Неизвестный";
    }
}

void TSbpCancelResp::Parse(const std::string& AText)
{
    const TJson json = ParseJsonObjectText(AText);
    READ_MEMBER(errorCode);
    READ_MEMBER(errorMessage);
    READ_MEMBER(processingResponse);
    READ_MEMBER(processingCancelPaymentId);
    READ_MEMBER(status);
}

void TSbpRefundResp::Parse(const std::string& AText)
{
    const TJson json = ParseJsonObjectText(AText);
    READ_MEMBER(errorCode);
    READ_MEMBER(errorMessage);
    READ_MEMBER(processingResponse);
    READ_MEMBER(processingRefundPaymentId);
    READ_MEMBER(status);
    READ_MEMBER(isStatusFinal);
    // A plain string in this answer, while the status answer has a list of name/value pairs under
    // the same key.
    READ_MEMBER(additionalProcessingInfo);
    READ_MEMBER(processingRefundStatusResponse);
}

void TSbpProcessingSetting::Parse(const TJson& AValue)
{
    // The reference gives READ_MEMBER the name it needs without copying the JSON value.
    const TJson& json = AValue;
    READ_MEMBER(name);
    READ_MEMBER(description);
    READ_MEMBER(settingTypeEnum);
    READ_MEMBER(isRequired);
    READ_MEMBER(options);
}

std::string TSbpProcessingSetting::SettingTypeAsString() const
{
    // HasValue is not tested here, unlike in StatusDesc, so callers must be ready for the
    // exception or test the field first.
    switch (settingTypeEnum.GetValue()) {
    case 1: return "строка";
    case 2: return "целое число";
    case 3: return "дробное число";
    case 4: return "выбор";
    case 5: return "булево";
    case 6: return "Base64";
    default: return "Неизвестный тип";
    }
}

void TSbpProcessingInfo::Parse(const TJson& AValue)
{
    const TJson& json = AValue;
    READ_MEMBER(processingId);
    READ_MEMBER(name);
    READ_MEMBER(description);
    READ_MEMBER(useCreatePayData);
    READ_MEMBER(usePay);
    READ_MEMBER(useGetPayStatus);
    READ_MEMBER(useCancel);
    READ_MEMBER(useRefund);
    READ_MEMBER(useCreateCashRegisterCode);
    READ_MEMBER(refundTimeoutSec);
    READ_MEMBER(registrationInfo);
    READ_MEMBER(isSBP);
    READ_MEMBER(settings);
}

void TSbpGetProcessingInfos::Parse(const std::string& AText)
{
    const TJson json = ParseJsonObjectText(AText);
    READ_MEMBER(errorCode);
    READ_MEMBER(errorMessage);
    READ_MEMBER(processingResponse);
    READ_MEMBER(processingInfos);
}

void ReadJsonValue(const TJson& AValue, const std::string& AKey, TValueRec& ATarget)
{
    if (!AValue.is_object())
        RaiseJsonValueError(AKey, "object", AValue);
    // Both members are checked before either is read, so a missing one leaves the target
    // untouched. A null counts as missing, and the error names the member by its path, such as
    // AKey + ".value".
    for (const char* member : {"name", "value"}) {
        auto it = AValue.find(member);
        if (it == AValue.end() || it->is_null())
            throw EJsonValueError(AKey + "." + member, "missing");
    }
    ReadJsonValue(AValue.at("name"), AKey + ".name", ATarget.name);
    ReadJsonValue(AValue.at("value"), AKey + ".value", ATarget.value);
}

void ReadJsonValue(const TJson& AValue, const std::string& AKey, TSbpProcessingSetting& ATarget)
{
    ReadJsonRecord(AValue, AKey, ATarget);
}

void ReadJsonValue(const TJson& AValue, const std::string& AKey, TSbpProcessingInfo& ATarget)
{
    ReadJsonRecord(AValue, AKey, ATarget);
}

int RPos(const std::string& S, char C)
{
    const auto pos = S.rfind(C);
    // Adding 1 keeps 0 free to mean "not found": a match on the first character gives 1.
    return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string ExtractCashLinkCode(const std::string& ALink)
{
    // The query is cut off first, so a slash inside it cannot pass for the last one of the path.
    // Without a "?" the whole link is kept.
    const std::string path = ALink.substr(0, ALink.find('?'));
    const int slash = RPos(path, '/');
    if (slash == 0)
        RaiseError("Некорректный формат кассовой ссылки");
    // The slash's 1-based position is also the 0-based index of the character after it. For
    // "pay/AB12?x=1/2" the path is "pay/AB12", the position is 4 and the code is "AB12".
    return path.substr(static_cast<size_t>(slash));
}
