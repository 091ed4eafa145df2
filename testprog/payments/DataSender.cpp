/*
 * Sends one HTTP request and blocks until it ends, using a nested event loop to make Qt's
 * asynchronous reply look like a plain call. Get and Post log the request through MaskSecrets,
 * clear FResponse and call Execute, which checks the address, waits, and fills FResponse once an
 * answer within the limits has arrived. If Execute throws EHttpError, FResponse stays empty, so
 * callers read Respone after a normal return and judge the status code themselves.
 */
#include "testprog/payments/DataSender.h"

#include "testprog/payments/LogMask.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

// Qt reports HTTP error statuses as reply errors too; those are answers,
// which the caller checks, not transport failures.
bool IsHttpStatusError(QNetworkReply::NetworkError AError)
{
    const int code = static_cast<int>(AError);
    // These are Qt's error numbers, not HTTP statuses: a 404 is reported as 203, a 500 as 401.
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

} // namespace

bool IsAllowedServiceAddress(const QUrl& AUrl)
{
    if (!AUrl.isValid() || AUrl.host().isEmpty())
        return false;
    const QString scheme = AUrl.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = AUrl.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    // setAddress parses numeric addresses without a name lookup, so a host name other than
    // localhost is refused over http even if it resolves to a loopback address.
    return address.setAddress(host) && address.isLoopback();
}

TDataSender::TDataSender() = default;

TDataSender::~TDataSender() = default;

QNetworkAccessManager& TDataSender::Client()
{
    if (!FClient)
        FClient = std::make_unique<QNetworkAccessManager>();
    return *FClient;
}

void TDataSender::Get(const std::string& AUrl)
{
    FLogger.Debug("GET: " + MaskSecrets(AUrl));
    FResponse.Reset();
    Execute("GET", AUrl, QByteArray());
}

void TDataSender::Post(const std::string& AUrl, const TJson& AJson)
{
    std::string text;
    try {
        // dump throws when a string in the object is not valid UTF-8.
        text = AJson.dump();
    } catch (const TJson::exception&) {
        throw EHttpError("The request holds text that is not UTF-8: " + MaskSecrets(AUrl));
    }
    FLogger.Debug("POST: " + MaskSecrets(AUrl));
    FLogger.Debug("POST: " + MaskSecrets(text));
    FResponse.Reset();
    Execute("POST", AUrl, QByteArray::fromStdString(text));
}

void TDataSender::Execute(const QByteArray& AMethod, const std::string& AUrl, const QByteArray& ABody)
{
    const QUrl url(QString::fromStdString(AUrl), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw EHttpError("Invalid address: " + MaskSecrets(AUrl));
    if (!IsAllowedServiceAddress(url))
        throw EHttpError("Refused to send to an address that is not https: " + MaskSecrets(AUrl));
    // The application test comes first so that Client() is not created without one. The manager
    // belongs to the thread that first called Client().
    if (!QCoreApplication::instance() || Client().thread() != QThread::currentThread())
        throw EHttpError("HTTP requests need the application's event loop on the sender's thread");

    FRequest = QNetworkRequest(url);
    FRequest.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(UserAgent));
    // A redirect comes back as an ordinary answer, so no request goes on to an address that was
    // not checked above.
    FRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (AMethod == "POST")
        FRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));

    // Declared before the loop and so destroyed after it: the handlers below have the loop as
    // context and are disconnected before the reply and the flags go away.
    std::unique_ptr<QNetworkReply> reply(AMethod == "POST" ? Client().post(FRequest, ABody) : Client().get(FRequest));
    bool timedOut = false;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // abort() makes the reply emit finished, which ends the loop; the flag then tells a time-out
    // from a transport error.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // total is -1 while the length is unknown, so the bytes received are compared too.
        if (received > FMaxResponseSize || total > FMaxResponseSize) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(FTimeout);
    // A reply that has already finished will not emit the signal again, and the loop would have
    // nothing to end it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (timedOut)
        throw EHttpError("No answer within " + std::to_string(FTimeout.count()) + " ms: " + MaskSecrets(AUrl));
    const QByteArray body = tooLarge ? QByteArray() : reply->readAll();
    if (tooLarge || body.size() > FMaxResponseSize)
        throw EHttpError("The answer is larger than " + std::to_string(FMaxResponseSize)
                         + " bytes: " + MaskSecrets(AUrl));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (reply->error() != QNetworkReply::NoError && !IsHttpStatusError(reply->error())))
        throw EHttpError(reply->errorString().toStdString());

    FResponse.StatusCode = status.toInt();
    FResponse.StatusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    FResponse.Content = body.toStdString();
    LogResponse();
}

void TDataSender::LogResponse() const
{
    FLogger.Debug("Resp status code: " + std::to_string(FResponse.StatusCode));
    FLogger.Debug("Resp status text: " + FResponse.StatusText);
    FLogger.Debug("Resp JSON: " + MaskSecrets(FResponse.Content));
}
