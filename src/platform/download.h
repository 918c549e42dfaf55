#pragma once
// Download of a web resource into a file of the temporary folder.
#include <QString>

namespace Ostwerk {

// Time without any data after which a download is given up.
inline constexpr int DefaultDownloadTimeoutMs = 60000;

// Downloads url, following redirects (never from https to http), into a new, uniquely named file
// in the temporary folder and returns the file's name; the caller deletes the file. Any failure,
// an HTTP status outside 200..299, more than maxBytes (when not negative) or timeoutMs without
// data gives the empty text and leaves no file behind. Blocks the calling thread, which may be any
// thread, while it runs its own event loop (user input excluded).
QString DownloadToTempFile(const QString& url, int timeoutMs = DefaultDownloadTimeoutMs,
                           qint64 maxBytes = -1) noexcept;

} // namespace Ostwerk
