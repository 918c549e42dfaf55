/*
 * Writes the export as one JSON object through a rapidjson writer chosen by the settings: compact
 * or indented, with output escaped to 7 bits for an ASCII stream. TqimJSON_Writer opens the root
 * object on construction and closes it in Finish. In between, objects, arrays and typed values go
 * into a byte buffer, which is handed to the stream after a closed object once it holds 64 KiB,
 * and in full at the end. TExportParamsJSON maps the export's tags and values onto these calls and
 * owns the writer from CreateWriter until FinishWriter or DropWriter.
 */
#include "export/export_json.h"

#include "export/export_name_cache.h"
#include "platform/lossless_utf8.h"

#include <QLocale>
#include <cmath>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <variant>

namespace Ostwerk {

namespace {

constexpr size_t DrainSize = 1 << 16;

using TBuffer = rapidjson::StringBuffer;
// A 7-bit document writes every other character as a \u escape, so nothing is lost.
using TWriterVariant = std::variant<rapidjson::Writer<TBuffer>, rapidjson::PrettyWriter<TBuffer>,
                                    rapidjson::Writer<TBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>,
                                    rapidjson::PrettyWriter<TBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>>;

} // namespace

// Buffer is declared before Writer, so it exists when the constructor resets the writer onto it.
struct TqimJSON_Writer::TState {
    TExportTextStream& Stream;
    TBuffer Buffer;
    TWriterVariant Writer;
    QByteArray Utf8;             // reused for every string
    TNameCache<QByteArray> Keys; // member names as written
    QLocale Locale;

    TState(TExportTextStream& aStream, bool aCompressed)
        : Stream(aStream),
          Writer(MakeWriter(aStream.Encoding().Kind == TTextEncodingKind::Ascii, aCompressed)) {
        std::visit([this](auto& w) { w.Reset(Buffer); }, Writer);
        // Only the pretty writers, indices 1 and 3, get a two-space indent and single-line arrays.
        if (auto* pretty = std::get_if<1>(&Writer)) Format(*pretty);
        if (auto* pretty = std::get_if<3>(&Writer)) Format(*pretty);
    }

    // Indices follow TWriterVariant: 0 and 1 are compact and pretty UTF-8, and 2 and 3 are the
    // same with ASCII output.
    TWriterVariant MakeWriter(bool aAscii, bool aCompressed) {
        if (aAscii)
            return aCompressed ? TWriterVariant(std::in_place_index<2>)
                               : TWriterVariant(std::in_place_index<3>);
        return aCompressed ? TWriterVariant(std::in_place_index<0>) : TWriterVariant(std::in_place_index<1>);
    }

    template <class W> static void Format(W& writer) {
        writer.SetIndent(' ', 2);
        writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    }

    template <class F> void With(F&& f) { std::visit(f, Writer); }

    const QByteArray& ToUtf8(const QString& text) {
        Utf8.resize(0); // keeps the capacity, unlike clear()
        // Every string and key passes through DocumentText before the UTF-8 conversion.
        AppendUtf8Lossless(Utf8, DocumentText(text));
        return Utf8;
    }

    void Key(const QString& name) {
        // Each member name is converted once, and its bytes are reused from the cache on later
        // calls.
        const QByteArray& bytes = Keys.Get(name, [this](const QString& key) { return ToUtf8(key); });
        With([&](auto& w) { w.Key(bytes.constData(), rapidjson::SizeType(bytes.size()), true); });
    }

    void String(const QString& text) {
        const QByteArray& bytes = ToUtf8(text);
        With([&](auto& w) { w.String(bytes.constData(), rapidjson::SizeType(bytes.size()), true); });
    }

    void Null() {
        With([](auto& w) { w.Null(); });
    }

    void Drain(bool aAll) {
        // Unless aAll is set, nothing is written while the buffer is below the 64 KiB threshold.
        if (!aAll && Buffer.GetSize() < DrainSize) return;
        const char* data = Buffer.GetString();
        const qsizetype size = qsizetype(Buffer.GetSize());
        const TTextEncodingKind kind = Stream.Encoding().Kind;
        // The buffer holds whole UTF-8 sequences between calls; UTF-16 needs them decoded.
        if (kind == TTextEncodingKind::Utf16LE || kind == TTextEncodingKind::Utf16BE)
            Stream.Write(QString::fromUtf8(data, size));
        else
            Stream.WriteEncoded(data, size);
        Buffer.Clear();
    }
};

TqimJSON_Writer::TqimJSON_Writer(TExportTextStream& aStream, bool aCompressed)
    : FState(std::make_unique<TState>(aStream, aCompressed)) {
    FState->With([](auto& w) { w.StartObject(); });
}

TqimJSON_Writer::~TqimJSON_Writer() = default;

void TqimJSON_Writer::OpenKey(const QString& aName) {
    // An empty name writes no key, so the value follows without one.
    if (!aName.isEmpty()) FState->Key(aName);
}

void TqimJSON_Writer::OpenObject(const QString& aName) {
    OpenKey(aName);
    FState->With([](auto& w) { w.StartObject(); });
}

void TqimJSON_Writer::OpenArray(const QString& aName) {
    OpenKey(aName);
    FState->With([](auto& w) { w.StartArray(); });
}

void TqimJSON_Writer::CloseArray() {
    FState->With([](auto& w) { w.EndArray(); });
}

void TqimJSON_Writer::CloseObject() {
    FState->With([](auto& w) { w.EndObject(); });
    // Draining only after a closed object keeps whole values, and so whole UTF-8 sequences,
    // together in one write.
    FState->Drain(false);
}

void TqimJSON_Writer::Value(const QString& aValue, TExportValueType aValueType, const QString& aName) {
    using V = TExportValueType;
    TState& s = *FState;
    bool ok = false;
    switch (aValueType) {
    case V::vtString:
    case V::vtText:
    case V::vtTextData:
        OpenKey(aName);
        s.String(aValue);
        break;
    case V::vtDate:
    case V::vtDateTime:
        OpenKey(aName);
        // An empty date becomes null instead of an empty string.
        aValue.isEmpty() ? s.Null() : s.String(aValue);
        break;
    case V::vtInt64: {
        OpenKey(aName);
        const qint64 number = aValue.toLongLong(&ok);
        // Text that does not parse as a number becomes null rather than a wrong value.
        ok ? s.With([&](auto& w) { w.Int64(number); }) : s.Null();
        break;
    }
    case V::vtUInt64: {
        OpenKey(aName);
        const quint64 number = aValue.toULongLong(&ok);
        ok ? s.With([&](auto& w) { w.Double(double(number)); }) : s.Null();
        break;
    }
    case V::vtExtended: {
        OpenKey(aName);
        // The parse follows the default locale's decimal separator. NaN and infinity become null,
        // since JSON has no form for them.
        const double number = s.Locale.toDouble(aValue, &ok);
        ok&& std::isfinite(number) ? s.With([&](auto& w) { w.Double(number); }) : s.Null();
        break;
    }
    case V::vtBoolean:
        OpenKey(aName);
        // Only the exact words True and False count; any other text becomes null.
        if (aValue == QLatin1String("True") || aValue == QLatin1String("False")) {
            const bool value = aValue == QLatin1String("True");
            s.With([&](auto& w) { w.Bool(value); });
        } else {
            s.Null();
        }
        break;
    case V::vtArray: {
        OpenArray(aName);
        QStringList pieces = aValue.split(QLatin1Char(','));
        // A trailing comma leaves an empty last piece, which is dropped: "R, H," gives ["R", "H"].
        if (pieces.last().isEmpty()) pieces.removeLast();
        for (const QString& piece : pieces)
            s.String(piece.trimmed());
        CloseArray();
        break;
    }
    }
}

void TqimJSON_Writer::Finish() {
    CloseObject();
    // A line break ends the file, as the other formats end theirs.
    FState->Buffer.Put('\n');
    FState->Drain(true);
}

TExportParamsJSON::~TExportParamsJSON() = default;

void TExportParamsJSON::CreateWriter() {
    // Compression picks the compact writer; otherwise the indented one is used.
    FWriter = std::make_unique<TqimJSON_Writer>(Stream(), Compression);
}

void TExportParamsJSON::OpenTag(const QString& aTag) {
    FWriter->OpenObject(aTag);
}

void TExportParamsJSON::WriteValue(const QString& aValue, TExportValueType aValueType, const QString& aName) {
    FWriter->Value(aValue, aValueType, aName);
}

void TExportParamsJSON::CloseTag(const QString&, bool) {
    FWriter->CloseObject();
}

void TExportParamsJSON::FinishWriter() {
    FWriter->Finish();
    // Resetting after Finish leaves no writer behind, while DropWriter releases it without
    // finishing.
    FWriter.reset();
}

void TExportParamsJSON::DropWriter() noexcept {
    FWriter.reset();
}

} // namespace Ostwerk
