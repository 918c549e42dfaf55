#pragma once
// Bytes and text in the encodings files are read and written in: the one codec that the content
// search, the exports and the settings share.
//
// UTF-8 and the system ANSI code page keep every byte: a byte that is not valid UTF-8 decodes to
// a code unit of its own and encodes back to the same byte, so replacing text in a file or writing
// a file name read from a listing never changes other bytes. UTF-16 keeps every code unit, lone
// surrogates included. US-ASCII writes "?" for every character outside 7 bits (one "?" for a
// surrogate pair) and reads "?" for every byte above 0x7F, as Qt's and .NET's ASCII codecs do.
#include "engine/text_encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Ostwerk {

// The encoding its first bytes announce: EF BB BF UTF-8, FF FE UTF-16 LE, FE FF UTF-16 BE,
// anything else the system ANSI code page.
const TTextEncoding& DetectEncoding(const char* data, qsizetype size);
// The same, then a file without byte order mark by the detection rule.
const TTextEncoding& DetectEncoding(const char* data, qsizetype size, const RTextDetection& detection);

// Without preamble; a last odd byte of UTF-16 is dropped.
QString DecodeBytes(const char* data, qsizetype size, TTextEncodingKind kind);
inline QString DecodeBytes(const QByteArray& bytes, const TTextEncoding& encoding) {
    return DecodeBytes(bytes.constData(), bytes.size(), encoding.Kind);
}
// Without preamble.
QByteArray EncodeText(QStringView text, TTextEncodingKind kind);
inline QByteArray EncodeText(QStringView text, const TTextEncoding& encoding) {
    return EncodeText(text, encoding.Kind);
}
// Number of bytes EncodeText would give.
qsizetype EncodedLength(QStringView text, TTextEncodingKind kind);

// A whole file: the preamble of the encoding followed by the text.
QByteArray EncodeFile(QStringView text, const TTextEncoding& encoding);
// A whole file in the encoding its preamble announces (DetectEncoding), preamble skipped.
QString DecodeFile(const QByteArray& bytes, const TTextEncoding** detected = nullptr,
                   const RTextDetection& detection = {});

// Encodes text handed over in pieces, as writers produce it: the preamble comes first (also for
// an empty file), and a surrogate pair split between two pieces is encoded as one character.
class TTextEncoder {
public:
    explicit TTextEncoder(const TTextEncoding& encoding) : FEncoding(&encoding) {}
    const TTextEncoding& Encoding() const { return *FEncoding; }
    void Append(QByteArray& out, QStringView text);
    // Appends what is still held back; the encoder then starts a new file.
    void Finish(QByteArray& out);

private:
    void StartFile(QByteArray& out);
    const TTextEncoding* FEncoding;
    bool FStarted = false;
    char16_t FPendingHigh = 0; // a high surrogate that ended the last piece
};

} // namespace Ostwerk
