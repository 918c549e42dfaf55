// The streaming XML writer against a plain reference over QXmlStreamWriter, on random documents.
#include "engine/text_encoding.h"
#include "export/export_xml.h"
#include "export_fixture.h"
#include "export_readers.h"

#include <QXmlStreamWriter>
#include <gtest/gtest.h>
#include <random>
#include <variant>

namespace Ostwerk {
namespace {

// Ops are a flat script for a tree of elements, and each document is replayed from it into the
// writer and into the reference.
struct ROpen {
    QString Name;
};
struct RText {
    QString Value;
    // The type decides how the reference writes the value: a leading line break for any type other
    // than vtString, and CDATA for vtTextData where possible.
    TExportValueType ValueType;
};
// RClose closes the element that was opened most recently.
struct RClose {};
using TOp = std::variant<ROpen, RText, RClose>;

// Everything the writer treats apart: markup, line breaks, control characters, non-ASCII,
// surrogate pairs and lone halves, the non-characters XML forbids, the end of a CDATA section.
QString RandomText(std::mt19937& random) {
    static const QStringList pieces{"a",
                                    "Wert",
                                    " ",
                                    "<",
                                    ">",
                                    "&",
                                    "\"",
                                    "'",
                                    "\t",
                                    "\n",
                                    "\r",
                                    "\r\n",
                                    "]]>",
                                    "]]",
                                    QString(QChar(0x01)),
                                    "\x7f",
                                    "ä",
                                    "€",
                                    "\xEF\xBF\xBD",
                                    QString(QChar(0xFFFE)),
                                    QString(QChar(0xFFFF)),
                                    QString(QChar(0xD83D)) + QChar(0xDE00),
                                    QString(QChar(0xD800)),
                                    QString(QChar(0xDC00)),
                                    "_x0041_"};
    QString text;
    // From zero to six pieces, so empty values occur; the reference writes nothing for them.
    for (int n = std::uniform_int_distribution(0, 6)(random); n > 0; --n)
        text += pieces[std::uniform_int_distribution<qsizetype>(0, pieces.size() - 1)(random)];
    return text;
}

QString RandomName(std::mt19937& random) {
    static const QStringList names{
        "File",       "Datei",  "Alt. Name", "Größe",
        "1st_x0041_", "a-b.c",  "名前",      QString(QChar(0xD83D)) + QChar(0xDE00) + "x",
        "x\x01y",     "_x00ZZ_"};
    // Some names are not valid XML names as they stand (a leading digit, a space, a control
    // character), so XmlElementName must map them.
    return names[std::uniform_int_distribution<qsizetype>(0, names.size() - 1)(random)];
}

void RandomElement(std::mt19937& random, int depth, std::vector<TOp>& ops) {
    static constexpr TExportValueType types[]{TExportValueType::vtString, TExportValueType::vtText,
                                              TExportValueType::vtTextData};
    ops.push_back(ROpen{RandomName(random)});
    // Mostly a value or children, sometimes both (text before and between children).
    const int children = depth < 3 ? std::uniform_int_distribution(0, 4)(random) : 0;
    for (int i = 0; i <= children; ++i) {
        // An element with no children always gets a text (range 0..0); otherwise each slot gets
        // one with a chance of one in five.
        if (std::uniform_int_distribution(0, children > 0 ? 4 : 0)(random) == 0)
            ops.push_back(RText{RandomText(random), types[std::uniform_int_distribution(0, 2)(random)]});
        // The slot after the last child takes only text, so text can also follow the last child.
        if (i < children) RandomElement(random, depth + 1, ops);
    }
    ops.push_back(RClose{});
}

// What the writer must produce, built the plain way: Qt's writer, carriage returns as references,
// then CR LF line breaks and, for a 7-bit document, references for everything beyond.
QString ReferenceXml(const std::vector<TOp>& ops, bool ascii, bool compact, const QString& mimeName) {
    // The document is built in UTF-16 first; the ASCII references and the CR LF line breaks are
    // applied afterwards, over the whole of it.
    QString body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(!compact);
    writer.setAutoFormattingIndent(2);
    for (const TOp& op : ops) {
        if (const auto* open = std::get_if<ROpen>(&op)) {
            writer.writeStartElement(XmlElementName(open->Name, ascii));
        } else if (const auto* text = std::get_if<RText>(&op)) {
            // An empty value writes nothing, not even the leading line feed.
            if (text->Value.isEmpty()) continue;
            QString value = DocumentText(text->Value, true);
            if (text->ValueType != TExportValueType::vtString) value.prepend(QLatin1Char('\n'));
            // CDATA cannot hold references, so a carriage return, or an ASCII document that needs
            // references, turns the value into plain character data.
            if (text->ValueType == TExportValueType::vtTextData && !ascii &&
                !value.contains(QLatin1Char('\r'))) {
                writer.writeCDATA(value);
                continue;
            }
            // Carriage returns become &#13; between the pieces, so the later replace of LF by CR
            // LF cannot merge with them: "a\r\nb" gives a, &#13; and then a line feed followed by
            // b.
            const QStringList lines = value.split(QLatin1Char('\r'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (i > 0) writer.writeEntityReference(QStringLiteral("#13"));
                if (!lines[i].isEmpty()) writer.writeCharacters(lines[i]);
            }
        } else {
            writer.writeEndElement();
        }
    }
    writer.writeEndDocument();
    // The body must end with a line break, and every LF turns into CR LF, inside values and CDATA
    // too.
    if (!body.endsWith(QLatin1Char('\n'))) body += QLatin1Char('\n');
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString result =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" standalone=\"yes\"?>").arg(mimeName);
    // Only the compact form adds the line break after the declaration here.
    if (compact) result += QStringLiteral("\r\n");
    // For ASCII, each code point from 0x80 on becomes a decimal reference, with a pair taken as
    // one code point: € gives &#8364;.
    for (const char32_t code : body.toUcs4())
        result +=
            ascii && code >= 0x80 ? QStringLiteral("&#%1;").arg(uint(code)) : QString::fromUcs4(&code, 1);
    return result;
}

// Both sides go through the same stream and encoding and end with Finish, so any difference in the
// bytes comes from the markup alone.
QByteArray Encoded(const TTextEncoding& encoding, const std::function<void(TExportTextStream&)>& write) {
    QByteArray bytes;
    bool committed = false;
    TExportTextStream stream(std::make_unique<Ostwerk::Test::TMemoryTarget>(bytes, committed), encoding);
    write(stream);
    stream.Finish();
    return bytes;
}

TEST(XmlWriter, WritesWhatQtsWriterWritesOnRandomDocuments) {
    std::mt19937 random(20261213);
    const TTextEncoding* encodings[]{&TTextEncoding::Utf8NoBom(), &TTextEncoding::Ascii(),
                                     &TTextEncoding::Utf16LE()};
    for (int round = 0; round < 400; ++round) {
        std::vector<TOp> ops;
        RandomElement(random, 0, ops);
        // round % 3 picks the encoding and round % 2 the compact form, so all six combinations
        // recur within 400 rounds.
        const TTextEncoding& encoding = *encodings[round % 3];
        const bool ascii = encoding.Kind == TTextEncodingKind::Ascii;
        const bool compact = round % 2 == 1;
        const QByteArray actual = Encoded(encoding, [&](TExportTextStream& stream) {
            TqimXML_Writer writer(stream, compact);
            for (const TOp& op : ops) {
                if (const auto* open = std::get_if<ROpen>(&op))
                    writer.OpenElement(open->Name);
                else if (const auto* text = std::get_if<RText>(&op))
                    writer.Text(text->Value, text->ValueType);
                else
                    writer.CloseElement();
            }
            writer.Finish(QStringLiteral("Files"));
        });
        const QByteArray expected = Encoded(encoding, [&](TExportTextStream& stream) {
            // The reference is written as one string, so chunking in the writer cannot show up as
            // a difference.
            stream.Write(ReferenceXml(ops, ascii, compact, encoding.MimeName));
        });
        ASSERT_EQ(actual, expected) << "round " << round;
        if (encoding.Kind == TTextEncodingKind::Utf16LE) continue; // the reader takes bytes as UTF-8
        Ostwerk::Test::RXml root;
        QString error;
        // Beyond matching the reference, the output must be well-formed for an independent reader.
        ASSERT_TRUE(Ostwerk::Test::ReadXml(actual, root, error))
            << "round " << round << ": " << error.toStdString();
    }
}

} // namespace
} // namespace Ostwerk
