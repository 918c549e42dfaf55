#include "platform/download.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace Ostwerk {

namespace {

QString Download(const QString& url, int timeoutMs, qint64 maxBytes) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.isRelative()) return {};

    // Removed by its destructor unless the download succeeds.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/Fyndra-XXXXXX.tmp"));
    if (!file.open()) return {};

    // One manager per call: a manager belongs to the thread that made it, and any thread may call.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(address);
    // Never an old copy: an update check must see the server's current file.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = manager.get(request); // owned by the manager

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(timeoutMs);
    bool writeFailed = false;
    qint64 received = 0;
    QObject::connect(&idle, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &idle, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        const QByteArray data = reply->readAll();
        received += data.size();
        // A server that sends more than was asked for fills no disk.
        if ((maxBytes >= 0 && received > maxBytes) || file.write(data) < 0) {
            writeFailed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start();
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();

    if (writeFailed || reply->error() != QNetworkReply::NoError) return {};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) return {};
    const QByteArray rest = reply->readAll();
    if ((maxBytes >= 0 && received + rest.size() > maxBytes) || file.write(rest) < 0 || !file.flush())
        return {};
    file.close();
    file.setAutoRemove(false);
    return file.fileName();
}

} // namespace

QString DownloadToTempFile(const QString& url, int timeoutMs, qint64 maxBytes) noexcept {
    try {
        return Download(url, timeoutMs, maxBytes);
    } catch (...) {
        return {};
    }
}

} // namespace Ostwerk
