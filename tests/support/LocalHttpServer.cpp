/*
 * Serves scripted answers by collecting each connection's bytes until a whole request has arrived.
 * Accept adopts the sockets and ties their signals to Read and to cleanup. Read cuts requests out
 * of the socket's buffer in FPending, keeps them in FRequests and, unless the mode is Silent,
 * writes the answer found in FAnswers. The lookup happens when a request completes, so SetAnswer
 * has to come before that.
 */
#include "tests/support/LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

QByteArray RecordedHttpRequest::Header(const QByteArray& AName) const
{
    for (const auto& [name, value] : Headers)
        if (name.compare(AName, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

LocalHttpServer::LocalHttpServer(Mode AMode) : FMode(AMode), FServer(new QTcpServer(this))
{
    if (!FServer->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the local HTTP server cannot listen: " + FServer->errorString().toStdString());
    connect(FServer, &QTcpServer::newConnection, this, &LocalHttpServer::Accept);
}

LocalHttpServer::~LocalHttpServer()
{
    // A socket closing while it is freed must not call back into members
    // that are already gone.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        socket->disconnect(this);
    qDeleteAll(findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly));
}

quint16 LocalHttpServer::Port() const
{
    return FServer->serverPort();
}

QString LocalHttpServer::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(Port());
}

void LocalHttpServer::SetAnswer(const QByteArray& APath, const ScriptedHttpAnswer& AAnswer)
{
    FAnswers[APath] = AAnswer;
}

void LocalHttpServer::SetAnswer(const QByteArray& APath, int AStatus, const QByteArray& AStatusText,
                                const QByteArray& ABody)
{
    SetAnswer(APath, ScriptedHttpAnswer {AStatus, AStatusText, ABody});
}

void LocalHttpServer::Accept()
{
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        // Pending sockets start out as children of the QTcpServer; the destructor finds them only
        // as direct children of this object.
        socket->setParent(this);
        FPending[socket] = QByteArray();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            FPending.remove(socket);
            // The socket is still emitting its own signal here, so it is freed later from the
            // event loop.
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::Read(QTcpSocket* ASocket)
{
    // The buffer outlives the call: a head or body that arrives in pieces waits here for the next
    // readyRead.
    QByteArray& data = FPending[ASocket];
    data += ASocket->readAll();
    // One connection may carry several requests one after the other.
    for (;;) {
        const qsizetype headEnd = data.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. value() gives an
        // empty array for a missing part, so a malformed start line does not index out of range.
        const QList<QByteArray> lines = data.left(headEnd).split('\n');
        RecordedHttpRequest request;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.Method = start.value(0);
        request.Target = start.value(1);
        // For "/a?x=1" the Path becomes "/a", the key that SetAnswer uses.
        const qsizetype query = request.Target.indexOf('?');
        request.Path = query < 0 ? request.Target : request.Target.left(query);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.Headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        // Without the header the empty value converts to 0, meaning no body.
        const qsizetype length = request.Header("Content-Length").toLongLong();
        // With headEnd at 50 and length 10, 64 bytes are needed, 4 of them for the blank line.
        // With fewer, nothing is removed and the head is parsed again when more data comes.
        if (data.size() < headEnd + 4 + length)
            return;
        request.Body = data.mid(headEnd + 4, length);
        data.remove(0, headEnd + 4 + length);
        FRequests.push_back(request);
        // Continuing instead of returning also records further requests already in the buffer.
        if (FMode == Mode::Silent)
            continue;

        const ScriptedHttpAnswer answer = FAnswers.value(request.Path, ScriptedHttpAnswer {404, "Not Found", {}});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.Status) + " " + answer.StatusText + "\r\n";
        reply += "Content-Type: application/json; charset=utf-8\r\n";
        // The connection stays open after the answer, so the client needs this byte count to know
        // where the body ends.
        reply += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
        reply += "\r\n" + answer.Body;
        ASocket->write(reply);
    }
}
