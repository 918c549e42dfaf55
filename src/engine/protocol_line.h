#pragma once
// The lines of a search's protocol, all of one shape: what, which path, what went wrong and,
// in parentheses, the error code or kind.
#include <QString>

namespace Ostwerk {

enum class TProtocolSubject { Directory, File, Content };

// Line breaks in the message become blanks: one problem is one line. Without a detail the
// parentheses are left out.
QString ProtocolLine(TProtocolSubject subject, const QString& path, const QString& message,
                     const QString& detail = {});
// The same for a failure of the system, with its message and code.
QString ProtocolLine(TProtocolSubject subject, const QString& path, int errorCode);

} // namespace Ostwerk
