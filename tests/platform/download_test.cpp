#include "platform/download.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace Ostwerk {
namespace {

using Test::ReadAll;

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

QByteArray Payload() {
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char((i * 7 + i / 251) & 0xFF)); // NULs included
    return bytes;
}

// Downloads go to a temporary folder of the test's own, so that leftovers can be seen.
class Download : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FTemp.isValid());
        FHadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
        FOldTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", FTemp.path().toLocal8Bit());
        ASSERT_TRUE(FServer.IsListening());
        FServer.Answer("/update.zip", {"HTTP/1.1 200 OK", Payload()});
        FServer.Answer("/empty", {"HTTP/1.1 200 OK", {}});
        FServer.Answer("/moved", {"HTTP/1.1 302 Found\r\nLocation: /update.zip", "umgezogen"});
        FServer.Answer("/moved-away", {"HTTP/1.1 301 Moved Permanently\r\nLocation: /gone", "weg"});
        FServer.Answer("/error", {"HTTP/1.1 500 Internal Server Error", "kaputt"});
        FServer.Answer("/silent", {{}, {}, false, true});
        FServer.Answer("/stall", {"HTTP/1.1 200 OK", Payload(), true});
    }
    void TearDown() override {
        if (FHadTmpDir)
            qputenv("TMPDIR", FOldTmpDir);
        else
            qunsetenv("TMPDIR");
    }
    QStringList LeftInTemp() const { return QDir(FTemp.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir FTemp;
    TTestHttpServer FServer;

private:
    bool FHadTmpDir = false;
    QByteArray FOldTmpDir;
};

TEST_F(Download, SuccessLeavesTheBodyInANewFileOfTheTemporaryFolder) {
    struct Case {
        const char* Path;
        QByteArray Body;
    };
    const std::vector<Case> cases{
        {"/update.zip", Payload()},
        {"/empty", {}},
        {"/moved", Payload()}, // the redirect is followed; its own body is not kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        const QString file = DownloadToTempFile(FServer.Url(QString::fromUtf8(c.Path)));
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(FTemp.path()).absoluteFilePath());
        EXPECT_EQ(ReadAll(file), c.Body);
        EXPECT_EQ(LeftInTemp(), QStringList{QFileInfo(file).fileName()});
        QFile::remove(file);
    }
}

TEST_F(Download, EveryFailureGivesNoNameAndLeavesNoFile) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/update.zip").arg(closed.serverPort());
    closed.close();

    struct Case {
        const char* Label;
        QString Url;
    };
    const std::vector<Case> cases{
        {"404", FServer.Url(QStringLiteral("/gibt-es-nicht"))},
        {"500", FServer.Url(QStringLiteral("/error"))},
        {"redirect to a missing file", FServer.Url(QStringLiteral("/moved-away"))},
        {"connection refused", refused},
        {"no web address", QStringLiteral("kein Link")},
        {"empty", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(DownloadToTempFile(c.Url, 5000), QString());
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
}

TEST_F(Download, ServerThatStopsSendingTimesOut) {
    for (const char* path : {"/silent", "/stall"}) {
        SCOPED_TRACE(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(DownloadToTempFile(FServer.Url(QString::fromUtf8(path)), 300), QString());
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
}

TEST_F(Download, WorksFromAWorkerThread) {
    QString file;
    const QString url = FServer.Url(QStringLiteral("/moved"));
    std::unique_ptr<QThread> worker(QThread::create([&file, url] { file = DownloadToTempFile(url); }));
    QEventLoop loop; // the server answers on this thread meanwhile
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(ReadAll(file), Payload());
    QFile::remove(file);
}

} // namespace
} // namespace Ostwerk
