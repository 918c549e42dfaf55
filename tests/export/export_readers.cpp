/*
 * Reads export output back for the tests with a strict CSV reader, a JSON tree built by a
 * RapidJSON SAX handler, an XML tree from QXmlStreamReader with names decoded back to captions,
 * and small HTML table and RTF text extractors. The JSON and XML builders keep a stack of pointers
 * to their open containers, and RJson and RXml give lookups by name over the finished trees.
 */
#include "export_readers.h"

#include "export/export_xml.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <rapidjson/reader.h>

namespace Ostwerk::Test {

// Records end only at CRLF. A quote opens a quoted field only at the start of a field, a doubled
// quote inside it gives one quote, and after the closing quote only the separator, a CR or the end
// may follow. A lone CR or LF outside quotes fails. Once a field has text, a quote is a plain
// character, so say "hi" reads back unchanged.
bool ReadCsv(const QString& aText, QChar aSeparator, std::vector<QStringList>& aRecords) {
    aRecords.clear();
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = aText.size();
    bool fieldStarted = false;
    while (i < n) {
        const QChar c = aText[i];
        if (!fieldStarted && c == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n) return false; // open quote
                if (aText[i] == QLatin1Char('"')) {
                    if (i + 1 < n && aText[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += aText[i++];
            }
            fieldStarted = true;
            // A CR here passes only because the next pass ends the record when an LF follows; a CR
            // without an LF then fails as a bare line break.
            if (i < n && aText[i] != aSeparator && aText[i] != QLatin1Char('\r')) return false;
            continue;
        }
        if (c == aSeparator) {
            record << field;
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == QLatin1Char('\r') && i + 1 < n && aText[i + 1] == QLatin1Char('\n')) {
            record << field;
            aRecords.push_back(record);
            record.clear();
            field.clear();
            fieldStarted = false;
            i += 2;
        } else {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) return false; // a bare line break
            field += c;
            fieldStarted = true;
            ++i;
        }
    }
    // A final record without CRLF is still kept, but text ending in CRLF adds no empty record:
    // "a;b\r\n" gives one record, and empty text gives none.
    if (fieldStarted || !record.isEmpty()) {
        record << field;
        aRecords.push_back(record);
    }
    return true;
}

// Returns every member with that name in order, since the JSON export repeats File under Files.
std::vector<const RJson*> RJson::All(const QString& aName) const {
    std::vector<const RJson*> result;
    for (const auto& [name, value] : Members)
        if (name == aName) result.push_back(&value);
    return result;
}

const RJson& RJson::operator[](const QString& aName) const {
    // A missing name returns this default, the same value Null() adds, so chained lookups on
    // missing names keep returning it and the tests see Kind Null.
    static const RJson none;
    for (const auto& [name, value] : Members)
        if (name == aName) return value;
    return none;
}

QStringList RJson::Names() const {
    QStringList names;
    for (const auto& member : Members)
        names << member.first;
    return names;
}

QStringList RJson::Strings() const {
    QStringList texts;
    for (const RJson& item : Items)
        texts << item.Text;
    return texts;
}

namespace {

// Stack holds the open objects and arrays. A value goes to Root when none is open; otherwise it
// goes into the top one, under PendingKey for an object. The pointers stay valid because only the
// top container grows while it is open, so no open container's own vector receives new elements.
struct TJsonBuilder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TJsonBuilder> {
    RJson Root;
    std::vector<RJson*> Stack;
    QString PendingKey;
    bool HasRoot = false;

    bool Add(RJson value) {
        if (Stack.empty()) {
            Root = std::move(value);
            HasRoot = true;
            return true;
        }
        RJson& top = *Stack.back();
        if (top.Kind == RJson::Object)
            top.Members.emplace_back(PendingKey, std::move(value));
        else
            top.Items.push_back(std::move(value));
        return true;
    }
    // Points at the value Add just stored, so a container that has just started can be pushed.
    RJson* Last() {
        if (Stack.empty()) return &Root;
        RJson& top = *Stack.back();
        return top.Kind == RJson::Object ? &top.Members.back().second : &top.Items.back();
    }
    bool Null() { return Add({}); }
    bool Bool(bool b) {
        RJson v;
        v.Kind = RJson::Bool;
        v.BoolValue = b;
        return Add(std::move(v));
    }
    bool Int64Value(qint64 i) {
        RJson v;
        v.Kind = RJson::Int;
        v.IntValue = i;
        return Add(std::move(v));
    }
    bool Int(int i) { return Int64Value(i); }
    bool Uint(unsigned u) { return Int64Value(u); }
    bool Int64(int64_t i) { return Int64Value(i); }
    bool Uint64(uint64_t u) { return Int64Value(qint64(u)); }
    bool Double(double d) {
        RJson v;
        v.Kind = RJson::Double;
        v.DoubleValue = d;
        return Add(std::move(v));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        RJson v;
        v.Kind = RJson::String;
        v.Text = QString::fromUtf8(s, n);
        return Add(std::move(v));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        PendingKey = QString::fromUtf8(s, n);
        return true;
    }
    bool StartObject() {
        RJson v;
        v.Kind = RJson::Object;
        Add(std::move(v));
        Stack.push_back(Last());
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        Stack.pop_back();
        return true;
    }
    bool StartArray() {
        RJson v;
        v.Kind = RJson::Array;
        Add(std::move(v));
        Stack.push_back(Last());
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        Stack.pop_back();
        return true;
    }
};

} // namespace

bool ReadJson(const QByteArray& aUtf8, RJson& aRoot) {
    QByteArray text = aUtf8;
    // The UTF-8 byte order mark is cut off so the parser starts at the JSON text. With
    // kParseValidateEncodingFlag, invalid UTF-8 makes the parse fail.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    TJsonBuilder builder;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.constData());
    const bool ok = !reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, builder).IsError();
    // The partial tree is handed out even on failure; success also needs a root value.
    aRoot = std::move(builder.Root);
    return ok && builder.HasRoot;
}

const RXml* RXml::Child(const QString& aName) const {
    for (const RXml& child : Children)
        if (child.Name == aName) return &child;
    return nullptr;
}

QStringList RXml::ChildNames() const {
    QStringList names;
    for (const RXml& child : Children)
        names << child.Name;
    return names;
}

// QXmlStreamReader takes the encoding from the byte order mark or the declaration, so UTF-16
// output reads too. Pointers into Children stay valid because only the innermost open element
// gains children.
bool ReadXml(const QByteArray& aBytes, RXml& aRoot, QString& aError) {
    QXmlStreamReader reader(aBytes);
    std::vector<RXml*> stack;
    bool hasRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            RXml element;
            element.Name = XmlElementNameDecoded(reader.name().toString());
            if (stack.empty()) {
                aRoot = std::move(element);
                hasRoot = true;
                stack.push_back(&aRoot);
            } else {
                stack.back()->Children.push_back(std::move(element));
                stack.push_back(&stack.back()->Children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Character data, including the whitespace between indented elements, goes to the
            // innermost element, so only leaf texts are exact.
            if (!stack.empty()) stack.back()->Text += reader.text().toString();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        aError = reader.errorString();
        return false;
    }
    if (!hasRoot) aError = QStringLiteral("no root element");
    return hasRoot;
}

namespace {

// Resolves decimal character references and &amp;, &lt;, &gt; and &quot; in one pass, and leaves
// any other reference as it is. The output is not rescanned, so "&amp;lt;" becomes "&lt;", while
// "&#228;" becomes ä.
QString HtmlUnescaped(QString text) {
    static const QRegularExpression reference(QStringLiteral("&(#\\d+|amp|lt|gt|quot);"));
    QString result;
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        result += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        if (name.startsWith(QLatin1Char('#'))) {
            const char32_t code = name.mid(1).toUInt();
            result += QString::fromUcs4(&code, 1);
        } else {
            result += name == QLatin1String("amp")  ? QStringLiteral("&")
                      : name == QLatin1String("lt") ? QStringLiteral("<")
                      : name == QLatin1String("gt") ? QStringLiteral(">")
                                                    : QStringLiteral("\"");
        }
        last = m.capturedEnd();
    }
    return result + text.mid(last);
}

} // namespace

// Each <tr> without attributes is a row and each th or td is a cell, matched lazily across line
// breaks. Cell text is unescaped, but any inner tags stay.
std::vector<QStringList> ReadHtmlTable(const QString& aHtml) {
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    std::vector<QStringList> rows;
    auto rows_ = row.globalMatch(aHtml);
    while (rows_.hasNext()) {
        const QString inner = rows_.next().captured(1);
        QStringList cells;
        auto cells_ = cell.globalMatch(inner);
        while (cells_.hasNext())
            cells << HtmlUnescaped(cells_.next().captured(1));
        rows.push_back(cells);
    }
    return rows;
}

// Keeps only the plain text of RTF. Braces only count depth, raw CR and LF are dropped, and a
// backslash before a non-letter writes that character. A control word is letters, an optional
// signed number and one delimiting space. \cell and \tab give a tab, \row and \line give a line
// feed, and other words give nothing, so {\rtf1 a\cell b\row} gives a, tab, b, line feed.
QString RtfToText(const QString& aRtf) {
    QString text;
    int depth = 0;
    int skipDepth = -1; // inside the font table
    for (qsizetype i = 0; i < aRtf.size();) {
        const QChar c = aRtf[i];
        if (c == QLatin1Char('{')) {
            ++depth;
            ++i;
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (depth == skipDepth) skipDepth = -1;
            --depth;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            ++i;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            if (skipDepth < 0) text += c;
            ++i;
            continue;
        }
        ++i;
        if (i < aRtf.size() && !aRtf[i].isLetter()) {
            if (skipDepth < 0) text += aRtf[i];
            ++i;
            continue;
        }
        QString word;
        while (i < aRtf.size() && aRtf[i].isLetter())
            word += aRtf[i++];
        QString number;
        if (i < aRtf.size() && (aRtf[i] == QLatin1Char('-') || aRtf[i].isDigit())) number += aRtf[i++];
        while (i < aRtf.size() && aRtf[i].isDigit())
            number += aRtf[i++];
        if (i < aRtf.size() && aRtf[i] == QLatin1Char(' ')) ++i;
        // Text is skipped from \fonttbl until the brace that closes its group brings the depth
        // back to the value recorded here.
        if (word == QLatin1String("fonttbl")) skipDepth = depth;
        if (skipDepth >= 0) continue;
        if (word == QLatin1String("u")) {
            text += QChar(char16_t(qint16(number.toInt())));
            ++i; // the stand-in character
        } else if (word == QLatin1String("cell") || word == QLatin1String("tab")) {
            text += QLatin1Char('\t');
        } else if (word == QLatin1String("row")) {
            text += QLatin1Char('\n');
        } else if (word == QLatin1String("line")) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace Ostwerk::Test
