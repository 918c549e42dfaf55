#pragma once
// Settings files as the tests read them back: text after the byte order mark, per-user sections.
#include "platform/file_utils.h"
#include "support/temp_tree.h"

#include <QByteArray>
#include <QString>

namespace Ostwerk::Test {

inline const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The file's text after its byte order mark.
inline QString ReadIniText(const QString& path) {
    QByteArray bytes = ReadAll(path);
    if (bytes.startsWith(Utf8Bom)) bytes.remove(0, Utf8Bom.size());
    return QString::fromUtf8(bytes);
}

// The name under which a section is stored for the logged-in user.
inline QString UserSection(const QString& section) {
    return GetProcessAccountDomain() + QLatin1Char('/') + GetWindowsUserName() + QLatin1Char('/') + section;
}

} // namespace Ostwerk::Test
