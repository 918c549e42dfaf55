/*
 * Converts between bytes and QString for each TTextEncodingKind, and finds a file's encoding from
 * its byte order mark or, when asked, from a UTF-8 validity check. DecodeFile runs detection,
 * skips the preamble and hands the rest to DecodeBytes. EncodeText, EncodeFile and TTextEncoder
 * all write through AppendEncoded, which sends each kind to its writer. TTextEncoder writes the
 * preamble once per file and holds back a trailing high surrogate between Append calls until
 * Finish ends the file.
 */
#include "engine/text_codec.h"

#include "engine/legacy_code_page.h"
#include "engine/utf8_check.h"
#include "platform/ansi_codec.h"
#include "platform/lossless_utf8.h"

namespace Ostwerk {

namespace {

// Resizes once and writes two bytes per code unit in place, so every surrogate, a lone one
// included, passes through unchanged; U+00E9 gives E9 00 little endian and 00 E9 big endian.
void AppendUtf16(QByteArray& out, QStringView text, bool littleEndian) {
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2);
    char* d = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        d[2 * i] = char(littleEndian ? c & 0xFF : c >> 8);
        d[2 * i + 1] = char(littleEndian ? c >> 8 : c & 0xFF);
    }
}

void AppendAscii(QByteArray& out, QStringView text) {
    out.reserve(out.size() + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        // A complete surrogate pair is one character and so gets one '?': its low half is skipped
        // here, while a lone surrogate gets a '?' of its own.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        out.append('?');
    }
}

void AppendEncoded(QByteArray& out, QStringView text, TTextEncodingKind kind) {
    switch (kind) {
    case TTextEncodingKind::SystemAnsi:
        AppendAnsi(out, text);
        return;
    case TTextEncodingKind::Utf8:
        AppendUtf8Lossless(out, text);
        return;
    case TTextEncodingKind::Utf16LE:
        AppendUtf16(out, text, true);
        return;
    case TTextEncodingKind::Utf16BE:
        AppendUtf16(out, text, false);
        return;
    case TTextEncodingKind::Ascii:
        AppendAscii(out, text);
        return;
    case TTextEncodingKind::Windows1252:
    case TTextEncodingKind::Latin1:
    case TTextEncodingKind::Latin9:
        AppendLegacy(out, text, kind);
        return;
    }
}

} // namespace

const TTextEncoding& DetectEncoding(const char* data, qsizetype size) {
    const auto* b = reinterpret_cast<const uchar*>(data);
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return TTextEncoding::Utf8();
    if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) return TTextEncoding::Utf16LE();
    if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF) return TTextEncoding::Utf16BE();
    return TTextEncoding::SystemAnsi();
}

const TTextEncoding& DetectEncoding(const char* data, qsizetype size, const RTextDetection& detection) {
    const TTextEncoding& marked = DetectEncoding(data, size);
    // Descriptors are singletons, so the address shows whether the byte order mark check fell back
    // to the system code page; a found mark, or DetectUTF8 switched off, ends the search.
    if (&marked != &TTextEncoding::SystemAnsi() || !detection.DetectUTF8) return marked;
    const RUtf8Check check = CheckUtf8(data, size);
    // Only input that is valid UTF-8 up to its last byte counts as UTF-8 without BOM; otherwise
    // LegacyCodePage is dereferenced, so it must not be null while DetectUTF8 is set.
    return check.Valid == size ? TTextEncoding::Utf8NoBom() : *detection.LegacyCodePage;
}

QString DecodeBytes(const char* data, qsizetype size, TTextEncodingKind kind) {
    switch (kind) {
    case TTextEncodingKind::SystemAnsi:
        return DecodeAnsi(data, size);
    case TTextEncodingKind::Utf8:
        return DecodeUtf8Lossless(data, size);
    case TTextEncodingKind::Utf16LE:
    case TTextEncodingKind::Utf16BE: {
        const bool le = kind == TTextEncodingKind::Utf16LE;
        const auto* b = reinterpret_cast<const uchar*>(data);
        // Two bytes make one code unit: with 5 bytes the string gets 2 units and the fifth byte is
        // ignored.
        QString text(size / 2, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < size / 2; ++i)
            out[i] = le ? char16_t(b[2 * i] | b[2 * i + 1] << 8) : char16_t(b[2 * i] << 8 | b[2 * i + 1]);
        return text;
    }
    case TTextEncodingKind::Ascii: {
        QString text(size, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < size; ++i) {
            const uchar b = uchar(data[i]);
            // One unit per byte: 0x41 stays 'A', and any byte from 0x80 up becomes '?'.
            out[i] = b < 0x80 ? char16_t(b) : u'?';
        }
        return text;
    }
    case TTextEncodingKind::Windows1252:
    case TTextEncodingKind::Latin1:
    case TTextEncodingKind::Latin9: {
        QString text;
        DecodeLegacyInto(text, data, size, kind);
        return text;
    }
    }
    return {};
}

QByteArray EncodeText(QStringView text, TTextEncodingKind kind) {
    QByteArray bytes;
    AppendEncoded(bytes, text, kind);
    return bytes;
}

qsizetype EncodedLength(QStringView text, TTextEncodingKind kind) {
    // UTF-16 needs two bytes per code unit, and a system code page that is not UTF-8 is simply
    // encoded and measured; every other kind is counted below with UTF-8 sequence lengths, or one
    // byte per character for ASCII and the legacy kinds.
    if (kind == TTextEncodingKind::Utf16LE || kind == TTextEncodingKind::Utf16BE) return text.size() * 2;
    if (kind == TTextEncodingKind::SystemAnsi && !AnsiIsUtf8()) return EncodeText(text, kind).size();
    const bool ascii = kind == TTextEncodingKind::Ascii || IsLegacyKind(kind);
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            length += 1;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A surrogate pair is one character: 4 bytes as UTF-8, 1 for ASCII and the legacy
            // kinds.
            length += ascii ? 1 : 4;
            ++i;
        } else if (ascii)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (c >= 0xDC80 && c <= 0xDCFF)
            length += 1; // a byte that was not valid UTF-8
        else
            length += 3;
    }
    return length;
}

QByteArray EncodeFile(QStringView text, const TTextEncoding& encoding) {
    QByteArray bytes = encoding.Preamble;
    AppendEncoded(bytes, text, encoding.Kind);
    return bytes;
}

QString DecodeFile(const QByteArray& bytes, const TTextEncoding** detected, const RTextDetection& detection) {
    const TTextEncoding& encoding = DetectEncoding(bytes.constData(), bytes.size(), detection);
    if (detected) *detected = &encoding;
    // Only a descriptor found by its mark has a preamble; Utf8NoBom and the code page fallbacks
    // have an empty one, so nothing is skipped for them.
    const qsizetype skip = encoding.Preamble.size();
    return DecodeBytes(bytes.constData() + skip, bytes.size() - skip, encoding.Kind);
}

void TTextEncoder::StartFile(QByteArray& out) {
    // FStarted makes the preamble appear once per file, however many pieces follow, until Finish
    // clears it.
    if (FStarted) return;
    out += FEncoding->Preamble;
    FStarted = true;
}

void TTextEncoder::Append(QByteArray& out, QStringView text) {
    StartFile(out);
    if (text.isEmpty()) return;
    // A high surrogate held from the last piece is written together with this piece's first unit
    // when that is a low surrogate, so pieces ending in D83D and starting with DE00 are encoded as
    // one pair; otherwise it is written alone before the rest.
    if (FPendingHigh) {
        const char16_t pair[2] = {FPendingHigh, text[0].unicode()};
        FPendingHigh = 0;
        const bool joined = text[0].isLowSurrogate();
        AppendEncoded(out, QStringView(pair, joined ? 2 : 1), FEncoding->Kind);
        if (joined) text = text.mid(1);
    }
    // Held back because its low half may start the next piece; an empty piece returns before this
    // and keeps it waiting.
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        FPendingHigh = text.back().unicode();
        text.chop(1);
    }
    AppendEncoded(out, text, FEncoding->Kind);
}

void TTextEncoder::Finish(QByteArray& out) {
    StartFile(out);
    if (FPendingHigh) {
        const char16_t high = FPendingHigh;
        AppendEncoded(out, QStringView(&high, 1), FEncoding->Kind);
    }
    FPendingHigh = 0;
    // The next Append or Finish writes the preamble again, for a new file.
    FStarted = false;
}

} // namespace Ostwerk
