/*
 * Writes an export as an XML document in one pass. TExportParamsXML turns each open, value and
 * close call of the export into calls on a TqimXML_Writer, which escapes element names and text
 * into a UTF-16 buffer and hands that buffer to the text stream in chunks. The writer keeps a
 * stack of open element names and two flags: one for a start tag still missing its ">" and one for
 * text written since the last tag. From these it chooses between "<a/>", "<a>text</a>" and an end
 * tag on its own indented line. Every OpenElement needs a matching CloseElement, and Finish closes
 * whatever is still open and flushes the buffer.
 */
#include "export/export_xml.h"

#include <string_view>

using namespace std::string_view_literals;

namespace Ostwerk {

namespace {

// Buffer size, in UTF-16 units, at which CloseElement hands the buffer to the stream; the
// constructor reserves somewhat more so that the element crossing this mark rarely makes the
// buffer grow.
constexpr qsizetype DrainSize = 1 << 15;

void Append(std::u16string& aOut, QStringView aText) {
    aOut.append(reinterpret_cast<const char16_t*>(aText.data()), size_t(aText.size()));
}

// The XML 1.0 NameStartChar ranges, limited to single UTF-16 units; ':' is not among them, so a
// colon is always encoded, and both halves of a surrogate pair are encoded too.
bool IsNameStartChar(char16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD);
}

bool IsNameChar(char16_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

bool IsHex(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Whether an escape sequence _xHHHH_ starts at i.
bool IsEscapeAt(const QString& text, qsizetype i) {
    // Seven units are needed: "_x", four hex digits and "_"; a shorter tail never counts as an
    // escape.
    if (i + 7 > text.size() || text[i] != QLatin1Char('_') || text[i + 1] != QLatin1Char('x') ||
        text[i + 6] != QLatin1Char('_'))
        return false;
    for (qsizetype k = 2; k < 6; ++k)
        if (!IsHex(text[i + k])) return false;
    return true;
}

} // namespace

// Each disallowed unit becomes "_x", four upper-case hex digits and "_": "1a b" gives
// "_x0031_a_x0020_b". A "_" that would start an escape is encoded as well, so "_x0041_" becomes
// "_x005F_x0041_" and decodes back to "_x0041_" rather than "A".
QString XmlElementName(const QString& aName, bool aAsciiOnly) {
    QString result;
    result.reserve(aName.size());
    for (qsizetype i = 0; i < aName.size(); ++i) {
        const char16_t c = aName[i].unicode();
        const bool allowed = (i == 0 ? IsNameStartChar(c) : IsNameChar(c)) && (!aAsciiOnly || c < 0x80) &&
                             !(c == '_' && IsEscapeAt(aName, i));
        if (allowed)
            result += QChar(c);
        else
            result += QStringLiteral("_x") +
                      QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                      QLatin1Char('_');
    }
    return result;
}

// Each escape is skipped as a whole, so units that form an escape only after decoding stay as they
// are: in "_x005F_x0041_" only the first seven units are decoded.
QString XmlElementNameDecoded(const QString& aName) {
    QString result;
    result.reserve(aName.size());
    for (qsizetype i = 0; i < aName.size();) {
        if (IsEscapeAt(aName, i)) {
            result += QChar(char16_t(aName.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            result += aName[i++];
        }
    }
    return result;
}

void AppendXmlText(std::u16string& aOut, QStringView aText, bool aAsciiOnly) {
    // References are decimal: U+1F600 becomes "&#128512;".
    const auto reference = [&](char32_t code) {
        aOut += u"&#"sv;
        Append(aOut, QString::number(uint(code)));
        aOut += u';';
    };
    const auto replacement = [&] {
        if (aAsciiOnly)
            aOut += u"&#65533;"sv;
        else
            aOut += char16_t(QChar::ReplacementCharacter);
    };
    qsizetype run = 0; // start of the units not yet appended
    const qsizetype size = aText.size();
    // Units that need no change are not copied one by one; the pending run is appended in one
    // piece before each unit that needs handling, and once more at the end.
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = aText[i].unicode();
        // Tab and ASCII from space upward pass unchanged, except the four markup characters;
        // without aAsciiOnly every unit below the surrogate range also passes.
        if (c < 0x80) {
            if (c >= 0x20 && c != '<' && c != '>' && c != '&' && c != '"') continue;
            if (c == '\t') continue;
        } else if (!aAsciiOnly && c < 0xD800) {
            continue;
        }
        Append(aOut, aText.sliced(run, i - run));
        run = i + 1;
        switch (c) {
        case '<':
            aOut += u"&lt;"sv;
            continue;
        case '>':
            aOut += u"&gt;"sv;
            continue;
        case '&':
            aOut += u"&amp;"sv;
            continue;
        case '"':
            aOut += u"&quot;"sv;
            continue;
        case '\n':
            aOut += u"\r\n"sv;
            continue;
        case '\r':
            aOut += u"&#13;"sv;
            continue;
        default:
            break;
        }
        // Remaining control characters, the noncharacters U+FFFE and U+FFFF, and a low surrogate
        // with no high surrogate before it cannot appear in XML 1.0.
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || QChar::isLowSurrogate(c)) {
            replacement();
        } else if (QChar::isHighSurrogate(c)) {
            // A pair is kept as its two units, or in a 7-bit document becomes one reference to the
            // combined code point; a high surrogate at the end of the text, or before anything
            // other than a low surrogate, becomes U+FFFD.
            if (i + 1 < size && QChar::isLowSurrogate(aText[i + 1].unicode())) {
                ++i;
                run = i + 1;
                if (aAsciiOnly)
                    reference(QChar::surrogateToUcs4(c, aText[i].unicode()));
                else
                    Append(aOut, aText.sliced(i - 1, 2));
            } else {
                replacement();
            }
        } else if (aAsciiOnly) {
            reference(c);
        } else {
            aOut += c;
        }
    }
    Append(aOut, aText.sliced(run));
}

TqimXML_Writer::TqimXML_Writer(TExportTextStream& aStream, bool aCompressed)
    : FStream(aStream), FAsciiOnly(aStream.Encoding().Kind == TTextEncodingKind::Ascii),
      FIndent(!aCompressed) {
    FBuffer.reserve(DrainSize + 4096);
    FStream.Write(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" standalone=\"yes\"?>")
                      .arg(aStream.Encoding().MimeName));
    // Indented, the first element starts its own line like every other.
    if (aCompressed) FStream.Write(u"\r\n");
}

// Each name is converted once and then cached; CloseElement writes it again through the pointer
// kept in FOpen.
const QString& TqimXML_Writer::ElementName(const QString& aName) {
    return FNames.Get(aName, [this](const QString& name) { return XmlElementName(name, FAsciiOnly); });
}

// Start tags are left open so that an element closed without content can still become "<a/>".
void TqimXML_Writer::FinishStartTag() {
    if (!FInStartTag) return;
    FBuffer += u'>';
    FInStartTag = false;
}

void TqimXML_Writer::NewLine() {
    // Two spaces per open element. OpenElement calls this before pushing and CloseElement after
    // popping, so an end tag lines up with its start tag; with three elements open this gives CR
    // LF and six spaces.
    const qsizetype indent = qsizetype(FOpen.size()) * 2;
    FBuffer += u"\r\n"sv;
    FBuffer.append(size_t(indent), u' ');
}

void TqimXML_Writer::OpenElement(const QString& aName) {
    FHasRoot = true;
    FinishStartTag();
    // No line break after text, so "<a>text</a>" stays on one line.
    if (FIndent && !FWroteContent) NewLine();
    const QString& name = ElementName(aName);
    FBuffer += u'<';
    Append(FBuffer, name);
    FOpen.push_back(&name);
    FInStartTag = true;
    FWroteContent = false;
}

void TqimXML_Writer::Text(const QString& aValue, TExportValueType aValueType) {
    // An empty value writes nothing, so the element later closes as "<a/>".
    if (aValue.isEmpty()) return;
    FinishStartTag();
    FWroteContent = true;
    // Character data cannot hold references, which carriage returns and 7-bit documents need.
    if (aValueType == TExportValueType::vtTextData && !FAsciiOnly && !aValue.contains(QLatin1Char('\r'))) {
        QString text = DocumentText(aValue, true);
        // "]]>" would end the section early, so each one is split across two sections: "a]]>b"
        // becomes "a]]]]><![CDATA[>b".
        text.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        // Text that reaches this point has no carriage return, so each line feed becomes exactly
        // one CR LF.
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        FBuffer += u"<![CDATA[\r\n"sv;
        Append(FBuffer, text);
        FBuffer += u"]]>"sv;
        return;
    }
    // Multi-line texts start on their own line.
    if (aValueType == TExportValueType::vtText || aValueType == TExportValueType::vtTextData)
        FBuffer += u"\r\n"sv;
    AppendXmlText(FBuffer, aValue, FAsciiOnly);
}

// Must match an open element.
void TqimXML_Writer::CloseElement() {
    const QString& name = *FOpen.back();
    FOpen.pop_back();
    if (FInStartTag) {
        FBuffer += u"/>"sv;
        FInStartTag = false;
    } else {
        // The end tag of an element with children goes on its own line.
        if (FIndent && !FWroteContent) NewLine();
        FBuffer += u"</"sv;
        Append(FBuffer, name);
        FBuffer += u'>';
    }
    // Cleared so that the next sibling's start tag, or the parent's end tag, starts a new line.
    FWroteContent = false;
    Drain(false);
}

void TqimXML_Writer::Finish(const QString& aEmptyRoot) {
    // A document that never opened an element still needs a root; from TExportParamsXML this is
    // "<Files/>".
    if (!FHasRoot) OpenElement(aEmptyRoot);
    while (!FOpen.empty())
        CloseElement();
    FBuffer += u"\r\n"sv; // the file ends with a line break
    Drain(true);
}

void TqimXML_Writer::Drain(bool aAll) {
    if (!aAll && FBuffer.size() < size_t(DrainSize)) return;
    FStream.Write(FBuffer);
    FBuffer.clear();
}

TExportParamsXML::~TExportParamsXML() = default;

void TExportParamsXML::CreateWriter() {
    FWriter = std::make_unique<TqimXML_Writer>(Stream(), Compression);
}

void TExportParamsXML::OpenTag(const QString& aTag) {
    FWriter->OpenElement(aTag);
}

// Each value becomes one element named after it: "<Name>value</Name>" on one line, or "<Name/>"
// when the value is empty.
void TExportParamsXML::WriteValue(const QString& aValue, TExportValueType aValueType, const QString& aName) {
    OpenTag(aName);
    FWriter->Text(aValue, aValueType);
    CloseTag(aName, false);
}

// The writer tracks the open names itself, so the tag and indent arguments go unused.
void TExportParamsXML::CloseTag(const QString&, bool) {
    FWriter->CloseElement();
}

void TExportParamsXML::FinishWriter() {
    FWriter->Finish(QStringLiteral("Files"));
    FWriter.reset();
}

// Drops the writer without Finish, so text still in its buffer never reaches the stream.
void TExportParamsXML::DropWriter() noexcept {
    FWriter.reset();
}

} // namespace Ostwerk
