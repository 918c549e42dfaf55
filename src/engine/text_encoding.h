#pragma once
// The shared, never-freed descriptors of the text encodings a file can be read in.
#include <QByteArray>
#include <QString>

namespace Ostwerk {

enum class TTextEncodingKind { SystemAnsi, Utf8, Utf16LE, Utf16BE };

struct TTextEncoding {
    TTextEncodingKind Kind;
    QString DisplayName;
    QString MimeName;
    QByteArray Preamble; // byte order mark written before the text

    // The system ANSI code page: on Linux UTF-8 in which every invalid byte survives a round trip.
    static const TTextEncoding& SystemAnsi();
    static const TTextEncoding& Utf8();
    static const TTextEncoding& Utf16LE();
    static const TTextEncoding& Utf16BE();
};

} // namespace Ostwerk
