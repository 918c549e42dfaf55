#include "export/export_xml.h"

namespace Ostwerk {

namespace {

constexpr qsizetype DrainSize = 1 << 15;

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
    if (i + 7 > text.size() || text[i] != QLatin1Char('_') || text[i + 1] != QLatin1Char('x') ||
        text[i + 6] != QLatin1Char('_'))
        return false;
    for (qsizetype k = 2; k < 6; ++k)
        if (!IsHex(text[i + k])) return false;
    return true;
}

} // namespace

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

TqimXML_Writer::TqimXML_Writer(TExportTextStream& aStream, bool aCompressed)
    : FStream(aStream), FWriter(&FBuffer), FAsciiOnly(aStream.Encoding().Kind == TTextEncodingKind::Ascii) {
    FWriter.setAutoFormatting(!aCompressed);
    FWriter.setAutoFormattingIndent(2);
    FStream.Write(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\" standalone=\"yes\"?>")
                      .arg(aStream.Encoding().MimeName));
    // The stream writer starts the first element on a new line only when it indents.
    if (aCompressed) FStream.Write(u"\r\n");
}

void TqimXML_Writer::OpenElement(const QString& aName) {
    FHasRoot = true;
    auto name = FNames.constFind(aName);
    if (name == FNames.cend()) name = FNames.insert(aName, XmlElementName(aName, FAsciiOnly));
    FWriter.writeStartElement(*name);
}

void TqimXML_Writer::Characters(const QString& aText) {
    // A carriage return goes as a reference: a reader turns a raw one into a line feed.
    qsizetype start = 0;
    for (qsizetype cr = aText.indexOf(QLatin1Char('\r')); cr >= 0;
         cr = aText.indexOf(QLatin1Char('\r'), start)) {
        if (cr > start) FWriter.writeCharacters(aText.mid(start, cr - start));
        FWriter.writeEntityReference(QStringLiteral("#13"));
        start = cr + 1;
    }
    if (start < aText.size()) FWriter.writeCharacters(start == 0 ? aText : aText.mid(start));
}

void TqimXML_Writer::Text(const QString& aValue, TExportValueType aValueType) {
    if (aValue.isEmpty()) return;
    const QString text = DocumentText(aValue, true);
    // Character data cannot hold references, which carriage returns and 7-bit documents need.
    if (aValueType == TExportValueType::vtTextData && !FAsciiOnly && !text.contains(QLatin1Char('\r')))
        FWriter.writeCDATA(QLatin1Char('\n') + text);
    else if (aValueType == TExportValueType::vtText || aValueType == TExportValueType::vtTextData)
        Characters(QLatin1Char('\n') + text);
    else
        Characters(text);
}

void TqimXML_Writer::Comment(const QString& aText) {
    FWriter.writeComment(DocumentText(aText, true));
}

void TqimXML_Writer::CloseElement(const QString&, bool) {
    // The stream writer puts the end tag of an element with children on its own indented line and
    // keeps a value element on one line.
    FWriter.writeEndElement();
    Drain(false);
}

void TqimXML_Writer::Finish(const QString& aEmptyRoot) {
    if (!FHasRoot) {
        OpenElement(aEmptyRoot);
        FWriter.writeEndElement();
    }
    FWriter.writeEndDocument();
    if (!FBuffer.endsWith(QLatin1Char('\n'))) FBuffer += QLatin1Char('\n'); // the file ends with a line break
    Drain(true);
}

void TqimXML_Writer::Drain(bool aAll) {
    if (!aAll && FBuffer.size() < DrainSize) return;
    FBuffer.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (FAsciiOnly) {
        // Text outside 7 bits as character references; names are 7-bit already.
        QString text;
        text.reserve(FBuffer.size());
        for (qsizetype i = 0; i < FBuffer.size(); ++i) {
            const QChar c = FBuffer[i];
            if (c.unicode() < 0x80) {
                text += c;
                continue;
            }
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < FBuffer.size() && FBuffer[i + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(c, FBuffer[++i]);
            text += QStringLiteral("&#%1;").arg(uint(code));
        }
        FBuffer = std::move(text);
    }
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

void TExportParamsXML::WriteValue(const QString& aValue, TExportValueType aValueType, const QString& aName) {
    OpenTag(aName);
    FWriter->Text(aValue, aValueType);
    CloseTag(aName, false);
}

void TExportParamsXML::CloseTag(const QString& aTag, bool aIndent) {
    FWriter->CloseElement(aTag, aIndent);
}

void TExportParamsXML::FinishWriter() {
    FWriter->Finish(QStringLiteral("Files"));
    FWriter.reset();
}

void TExportParamsXML::DropWriter() noexcept {
    FWriter.reset();
}

} // namespace Ostwerk
