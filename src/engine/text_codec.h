#pragma once
// Bytes and text in the encodings files are read and written in.
#include "engine/text_encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Ostwerk {

// The encoding its first bytes announce: EF BB BF UTF-8, FF FE UTF-16 LE, FE FF UTF-16 BE,
// anything else the system ANSI code page.
const TTextEncoding& DetectEncoding(const char* data, qsizetype size);

// Decoding and encoding keep every byte: invalid UTF-8 and odd UTF-16 units survive a round trip.
QString DecodeBytes(const char* data, qsizetype size, TTextEncodingKind kind);
QByteArray EncodeText(QStringView text, TTextEncodingKind kind);
// Number of bytes EncodeText would give.
qsizetype EncodedLength(QStringView text, TTextEncodingKind kind);

} // namespace Ostwerk
