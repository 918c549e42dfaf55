// Bytes through the lossless UTF-8 codec and the file codecs built on it: every byte survives,
// valid UTF-8 reads as Qt reads it, and text handed over in pieces encodes like the whole.
#include "engine/text_codec.h"
#include "fuzz/fuzz_check.h"
#include "platform/lossless_utf8.h"

#include <QStringDecoder>
#include <optional>

using namespace Ostwerk;

namespace {

// Qt's reading of valid UTF-8, a leading byte order mark kept as a character; nothing when invalid.
std::optional<QString> QtUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// The bytes as UTF-16 units, lone surrogates and all.
QString AsUtf16(const QByteArray& bytes) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | quint8(bytes[2 * i + 1]) << 8));
    return text;
}

bool HasLoneSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

void CheckLosslessUtf8(const QByteArray& bytes) {
    const QString text = DecodeUtf8Lossless(bytes);
    Require(EncodeUtf8Lossless(text) == bytes);
    if (const auto qt = QtUtf8(bytes)) Require(text == *qt);

    // A reused target keeps no trace of the longer text it held before.
    QString reused = QStringLiteral("ü").repeated(bytes.size() + 3);
    DecodeUtf8LosslessInto(reused, bytes.constData(), bytes.size());
    Require(reused == text);

    QByteArray appended("prefix");
    AppendUtf8Lossless(appended, text);
    Require(appended == "prefix" + bytes);
}

// Any UTF-16 text, also one no decoder produced: encoding it is stable under decoding, and
// well-formed text encodes like Qt's UTF-8.
void CheckArbitraryText(const QString& text) {
    const QByteArray encoded = EncodeUtf8Lossless(text);
    Require(EncodeUtf8Lossless(DecodeUtf8Lossless(encoded)) == encoded);
    if (!HasLoneSurrogate(text)) Require(encoded == text.toUtf8());
    for (const TTextEncodingKind kind :
         {TTextEncodingKind::SystemAnsi, TTextEncodingKind::Utf8, TTextEncodingKind::Utf16LE,
          TTextEncodingKind::Utf16BE, TTextEncodingKind::Ascii})
        Require(EncodedLength(text, kind) == EncodeText(text, kind).size());
}

void CheckFileCodecs(const QByteArray& bytes, qsizetype cut) {
    for (const TTextEncodingKind kind : {TTextEncodingKind::SystemAnsi, TTextEncodingKind::Utf8,
                                         TTextEncodingKind::Utf16LE, TTextEncodingKind::Utf16BE}) {
        const bool wide = kind == TTextEncodingKind::Utf16LE || kind == TTextEncodingKind::Utf16BE;
        const QByteArray whole = wide ? bytes.left(bytes.size() & ~qsizetype(1)) : bytes;
        const QString text = DecodeBytes(whole.constData(), whole.size(), kind);
        Require(EncodeText(text, kind) == whole);
    }

    // A file written in two pieces, cut anywhere (also inside a surrogate pair), is the file
    // written at once.
    const QString text = AsUtf16(bytes);
    const qsizetype at = text.isEmpty() ? 0 : cut % (text.size() + 1);
    for (const TTextEncoding* encoding : {&TTextEncoding::Utf8(), &TTextEncoding::Utf16LE()}) {
        TTextEncoder encoder(*encoding);
        QByteArray pieces;
        encoder.Append(pieces, QStringView(text).left(at));
        encoder.Append(pieces, QStringView(text).mid(at));
        encoder.Finish(pieces);
        Require(pieces == EncodeFile(text, *encoding));
    }
    const QByteArray file = EncodeFile(text, TTextEncoding::Utf8());
    Require(EncodeFile(DecodeFile(file), TTextEncoding::Utf8()) == file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckLosslessUtf8(bytes);
    CheckArbitraryText(AsUtf16(bytes));
    CheckFileCodecs(bytes, size > 0 ? data[0] : 0);
    return 0;
}
