#include "engine/text_codec.h"

#include "platform/lossless_utf8.h"

namespace Ostwerk {

const TTextEncoding& DetectEncoding(const char* data, qsizetype size) {
    const auto* b = reinterpret_cast<const uchar*>(data);
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return TTextEncoding::Utf8();
    if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) return TTextEncoding::Utf16LE();
    if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF) return TTextEncoding::Utf16BE();
    return TTextEncoding::SystemAnsi();
}

QString DecodeBytes(const char* data, qsizetype size, TTextEncodingKind kind) {
    switch (kind) {
    case TTextEncodingKind::SystemAnsi:
    case TTextEncodingKind::Utf8: return DecodeUtf8Lossless(data, size);
    case TTextEncodingKind::Utf16LE:
    case TTextEncodingKind::Utf16BE: {
        const bool le = kind == TTextEncodingKind::Utf16LE;
        const auto* b = reinterpret_cast<const uchar*>(data);
        QString text(size / 2, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < size / 2; ++i)
            out[i] = le ? char16_t(b[2 * i] | b[2 * i + 1] << 8) : char16_t(b[2 * i] << 8 | b[2 * i + 1]);
        return text;
    }
    }
    return {};
}

QByteArray EncodeText(QStringView text, TTextEncodingKind kind) {
    switch (kind) {
    case TTextEncodingKind::SystemAnsi:
    case TTextEncodingKind::Utf8: return EncodeUtf8Lossless(text);
    case TTextEncodingKind::Utf16LE:
    case TTextEncodingKind::Utf16BE: {
        const bool le = kind == TTextEncodingKind::Utf16LE;
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            bytes[2 * i] = char(le ? c & 0xFF : c >> 8);
            bytes[2 * i + 1] = char(le ? c >> 8 : c & 0xFF);
        }
        return bytes;
    }
    }
    return {};
}

qsizetype EncodedLength(QStringView text, TTextEncodingKind kind) {
    if (kind == TTextEncodingKind::Utf16LE || kind == TTextEncodingKind::Utf16BE) return text.size() * 2;
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) length += 1;
        else if (c < 0x800) length += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            length += 4;
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) length += 1; // a byte that was not valid UTF-8
        else length += 3;
    }
    return length;
}

} // namespace Ostwerk
