/*
 * Builds one protocol line of the form Subject: "path" - message (detail), taking the subject word
 * from the enum value.
 */
#include "engine/protocol_line.h"

#include "platform/file_system.h"

namespace Ostwerk {

QString ProtocolLine(TProtocolSubject subject, const QString& path, const QString& message,
                     const QString& detail) {
    static const QString subjects[] = {QStringLiteral("Verzeichnis"), QStringLiteral("Datei"),
                                       QStringLiteral("Inhalt")};
    // Only "\r\n" pairs become blanks; a bare "\r" or "\n" is kept.
    QString flat = message;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Indexed by the enum value, so the order here must match TProtocolSubject.
    QString line = subjects[int(subject)] + QStringLiteral(": \"") + path + QStringLiteral("\" - ") + flat;
    if (!detail.isEmpty()) line += QStringLiteral(" (") + detail + QLatin1Char(')');
    return line;
}

QString ProtocolLine(TProtocolSubject subject, const QString& path, int errorCode) {
    // The numeric code also serves as the detail in parentheses.
    return ProtocolLine(subject, path, SystemErrorMessage(errorCode), QString::number(errorCode));
}

} // namespace Ostwerk
