#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of network clients. The
// system picks the port; a test starts its own server and reaches nothing
// else. It answers each path (the part before "?") with a scripted status,
// status text and body, 404 for paths nobody scripted, and keeps every
// request. Answers come from the thread's event loop, so a client that runs
// its request in a local event loop on the same thread is served.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <vector>

class QTcpServer;
class QTcpSocket;

struct RecordedHttpRequest {
    QByteArray Method;
    QByteArray Target; // as sent: path and query
    QByteArray Path;   // without the query
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;

    // The first header of that name (any case); empty when there is none.
    QByteArray Header(const QByteArray& AName) const;
};

struct ScriptedHttpAnswer {
    int Status = 200;
    QByteArray StatusText = "OK";
    QByteArray Body;
};

class LocalHttpServer : public QObject {
public:
    enum class Mode {
        Answer, // answers every complete request
        Silent  // reads and keeps requests, never answers
    };

    explicit LocalHttpServer(Mode AMode = Mode::Answer);
    ~LocalHttpServer() override;

    quint16 Port() const;
    // "http://127.0.0.1:<port>/"
    QString BaseUrl() const;

    void SetAnswer(const QByteArray& APath, const ScriptedHttpAnswer& AAnswer);
    void SetAnswer(const QByteArray& APath, int AStatus, const QByteArray& AStatusText, const QByteArray& ABody);
    const std::vector<RecordedHttpRequest>& Requests() const { return FRequests; }

private:
    void Accept();
    void Read(QTcpSocket* ASocket);

    Mode FMode;
    QTcpServer* FServer;
    QMap<QByteArray, ScriptedHttpAnswer> FAnswers;
    QMap<QTcpSocket*, QByteArray> FPending;
    std::vector<RecordedHttpRequest> FRequests;
};
