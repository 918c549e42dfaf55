#pragma once
// Reading and writing settings files as bytes for the settings tests.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace Ostwerk::Test {

inline const QByteArray Utf8Bom("\xEF\xBB\xBF");

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file's text after its byte order mark.
inline QString ReadIniText(const QString& path) {
    QByteArray bytes = ReadBytes(path);
    if (bytes.startsWith(Utf8Bom)) bytes.remove(0, Utf8Bom.size());
    return QString::fromUtf8(bytes);
}

} // namespace Ostwerk::Test
