#pragma once
// The system's ANSI code page: on Windows the code page Windows names (1252 in Western Europe), on
// Linux UTF-8 in which every byte survives a round trip (see lossless_utf8.h).
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Ostwerk {

// True when the code page is UTF-8, so that its bytes may be searched as UTF-8.
bool AnsiIsUtf8();
// The code page's name for people and its MIME name ("windows-1252").
QString AnsiDisplayName();
QString AnsiMimeName();

// Lossless wherever the code page gives every byte a character of its own, as single-byte code
// pages do; a character the code page lacks is written as "?".
QString DecodeAnsi(const char* data, qsizetype length);
void AppendAnsi(QByteArray& out, QStringView text);

} // namespace Ostwerk
