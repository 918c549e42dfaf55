#pragma once
// An HTTP server on 127.0.0.1 for download tests.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

namespace Ostwerk::Test {

// A small HTTP/1.1 server on 127.0.0.1 that answers each path with a fixed response; it runs on
// the thread that made it, whose event loop must turn while a download waits for it.
class TTestHttpServer {
public:
    struct RResponse {
        QByteArray Head; // status line and header fields, without Content-Length
        QByteArray Body;
        bool Stall = false;  // send the head and half the body, then nothing more
        bool Silent = false; // accept the connection and never answer
    };

    TTestHttpServer() {
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] { Accept(); });
        FServer.listen(QHostAddress::LocalHost);
    }
    bool IsListening() const { return FServer.isListening(); }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path);
    }
    void Answer(const QByteArray& path, RResponse response) { FResponses.insert(path, std::move(response)); }
    int RequestCount() const { return FRequestCount; }

private:
    void Accept() {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void Read(QTcpSocket* socket) {
        QByteArray& request = FPending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QByteArray path = request.split(' ').value(1);
        FPending.remove(socket);
        ++FRequestCount;
        const RResponse response = FResponses.value(path, {"HTTP/1.1 404 Not Found", "nicht da"});
        if (response.Silent) return;
        const QByteArray head =
            response.Head + "\r\nContent-Length: " + QByteArray::number(response.Body.size()) + "\r\n\r\n";
        if (response.Stall) {
            socket->write(head + response.Body.left(response.Body.size() / 2));
            return;
        }
        socket->write(head + response.Body);
        socket->disconnectFromHost();
    }

    QTcpServer FServer;
    QHash<QByteArray, RResponse> FResponses;
    QHash<QTcpSocket*, QByteArray> FPending;
    int FRequestCount = 0;
};

} // namespace Ostwerk::Test
