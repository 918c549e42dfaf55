/*
 * Tests DownloadToTempFile against a local test HTTP server that gives canned answers per path. A
 * success must leave the body in exactly one new file in the test's own temporary folder, and
 * every failure must return an empty name and leave that folder empty. Servers that stop sending
 * must end within the timeout, and the call must also work from a worker thread. SetUp registers
 * the answers, and the fixture points the temporary folder at FTemp for its lifetime, so each case
 * can check the folder's listing.
 */
#include "platform/download.h"
#include "support/qt_printers.h"
#include "support/temp_folder_override.h"
#include "support/temp_tree.h"
#include "support/test_http_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace Ostwerk {
namespace {

using Test::ReadAll;
using Test::TTestHttpServer;

// Built from the index alone, so every call gives the same 300000 bytes and tests can compare
// against a fresh copy; i = 0 gives a zero byte and i = 1 gives 7.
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
        ASSERT_TRUE(FServer.IsListening());
        FServer.Answer("/update.zip", {"HTTP/1.1 200 OK", Payload()});
        FServer.Answer("/empty", {"HTTP/1.1 200 OK", {}});
        FServer.Answer("/moved", {"HTTP/1.1 302 Found\r\nLocation: /update.zip", "umgezogen"});
        FServer.Answer("/moved-away", {"HTTP/1.1 301 Moved Permanently\r\nLocation: /gone", "weg"});
        FServer.Answer("/error", {"HTTP/1.1 500 Internal Server Error", "kaputt"});
        // "/silent" and "/stall" are the answers ServerThatStopsSendingTimesOut expects to time
        // out.
        FServer.Answer("/silent", {{}, {}, false, true});
        FServer.Answer("/stall", {"HTTP/1.1 200 OK", Payload(), true});
    }
    QStringList LeftInTemp() const { return QDir(FTemp.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir FTemp;
    // Members are built in declaration order, so FTemp exists before its path is handed to the
    // override, and the override ends before the folder is removed.
    Ostwerk::Test::TTempFolderOverride FTempOverride{FTemp.path()};
    TTestHttpServer FServer;
};

TEST_F(Download, SuccessLeavesTheBodyInANewFileOfTheTemporaryFolder) {
    struct Case {
        const char* Path;
        QByteArray Body;
        qint64 MaxBytes = -1;
    };
    const std::vector<Case> cases{
        {"/update.zip", Payload()},
        {"/update.zip", Payload(), Payload().size()}, // exactly the allowed size
        {"/empty", {}},
        {"/moved", Payload()}, // the redirect is followed; its own body is not kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        const QString file =
            DownloadToTempFile(FServer.Url(QString::fromUtf8(c.Path)), DefaultDownloadTimeoutMs, c.MaxBytes);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(FTemp.path()).absoluteFilePath());
        EXPECT_EQ(ReadAll(file), c.Body);
        // Each file is removed after its case, so the next case's listing again holds only its own
        // download.
        EXPECT_EQ(LeftInTemp(), QStringList{QFileInfo(file).fileName()});
        QFile::remove(file);
    }
}

TEST_F(Download, EveryFailureGivesNoNameAndLeavesNoFile) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Listening picks a free port and closing frees it, so connecting there is refused.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/update.zip").arg(closed.serverPort());
    closed.close();

    struct Case {
        const char* Label;
        QString Url;
        qint64 MaxBytes = -1;
    };
    const std::vector<Case> cases{
        {"404", FServer.Url(QStringLiteral("/gibt-es-nicht"))},
        {"500", FServer.Url(QStringLiteral("/error"))},
        {"redirect to a missing file", FServer.Url(QStringLiteral("/moved-away"))},
        {"connection refused", refused},
        {"no web address", QStringLiteral("kein Link")},
        {"empty", QString()},
        {"one byte more than allowed", FServer.Url(QStringLiteral("/update.zip")), Payload().size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(DownloadToTempFile(c.Url, 5000, c.MaxBytes), QString());
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
}

TEST_F(Download, ServerThatStopsSendingTimesOut) {
    for (const char* path : {"/silent", "/stall"}) {
        SCOPED_TRACE(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(DownloadToTempFile(FServer.Url(QString::fromUtf8(path)), 300), QString());
        // The 300 ms timeout must end the call well before the 5000 ms bound, for a server that
        // sends nothing and for one that stops mid-body.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(LeftInTemp(), QStringList());
    }
}

TEST_F(Download, WorksFromAWorkerThread) {
    QString file;
    const QString url = FServer.Url(QStringLiteral("/moved"));
    std::unique_ptr<QThread> worker(QThread::create([&file, url] { file = DownloadToTempFile(url); }));
    // The test server answers on this thread, so this thread must run an event loop while the
    // worker blocks in the download; the loop quits when the worker finishes, and wait joins it.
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
