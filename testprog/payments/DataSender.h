#pragma once
// The thin HTTP layer under the payment-service client: one GET or POST at
// a time, each run to its end in a local event loop on the calling thread
// (the thread that created the sender). Only https addresses are sent to,
// except loopback ones; certificates are always verified; redirects are not
// followed; an answer has a time limit and a size limit.

#include "foundation/untLogger.h"
#include "platform/rtl/Exception.h"
#include "testprog/payments/JsonObjectHelper.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QUrl;

// A request that got no complete answer: transport failure (Qt's text),
// time-out, an answer over the size limit, an address refused.
class EHttpError : public Exception {
public:
    using Exception::Exception;
};

struct TDataResponse {
    int StatusCode = 0;
    std::string StatusText;
    std::string Content; // the body as received: the answer's JSON text

    void Reset() { *this = TDataResponse(); }
};

class TDataSender {
public:
    static constexpr const char* UserAgent = "VEXOLT CLIENT/1.0";
    static constexpr std::chrono::milliseconds DefaultTimeout {30000};
    static constexpr int64_t DefaultMaxResponseSize = 4 * 1024 * 1024;

    TDataSender();
    ~TDataSender();
    TDataSender(const TDataSender&) = delete;
    TDataSender& operator=(const TDataSender&) = delete;

    void Get(const std::string& AUrl);
    // The caller keeps the object.
    void Post(const std::string& AUrl, const TJson& AJson);

    // Made on first use, so that the application object exists by then.
    QNetworkAccessManager& Client();
    const QNetworkRequest& Request() const { return FRequest; }
    const TDataResponse& Respone() const { return FResponse; }

    // From sending to the end of the answer.
    std::chrono::milliseconds Timeout() const { return FTimeout; }
    void SetTimeout(std::chrono::milliseconds AValue) { FTimeout = AValue; }
    int64_t MaxResponseSize() const { return FMaxResponseSize; }
    void SetMaxResponseSize(int64_t AValue) { FMaxResponseSize = AValue; }

private:
    void Execute(const QByteArray& AMethod, const std::string& AUrl, const QByteArray& ABody);
    void LogResponse() const;

    std::unique_ptr<QNetworkAccessManager> FClient;
    QNetworkRequest FRequest;
    TDataResponse FResponse;
    std::chrono::milliseconds FTimeout = DefaultTimeout;
    int64_t FMaxResponseSize = DefaultMaxResponseSize;
    TLogger FLogger {"TDataSender"};
};

// Whether a request may go to this address: https, or http to a loopback
// host (127.0.0.0/8, ::1, "localhost").
bool IsAllowedServiceAddress(const QUrl& AUrl);
