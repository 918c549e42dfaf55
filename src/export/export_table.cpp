/*
 * Writes a tree view as an HTML or RTF table, one row at a time. Each writer takes the columns in
 * Begin and writes the header. Every Row is formatted into one reused line buffer and handed to
 * the stream, and End closes the markup and finishes the stream, so Begin, Row and End must be
 * called in that order. The escaping helpers first pass the text through DocumentText, with XML's
 * rules for HTML. They then copy unchanged stretches whole and replace only the special units.
 */
#include "export/export_table.h"

namespace Ostwerk {

namespace {

constexpr int IndentPixels = 16;
// RTF measures in twips, at 1440 per inch, so 15 twips per pixel corresponds to 96 pixels per
// inch.
constexpr int TwipsPerPixel = 15;

// When it reads a surrogate pair, this moves i onto the low unit, so the caller's loop steps past
// both units.
char32_t CodePointAt(QStringView text, qsizetype& i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[++i]);
    return c.unicode();
}

} // namespace

void AppendHtmlEscaped(QString& aOut, const QString& aText, bool aAsciiOnly) {
    const QString text = DocumentText(aText, true);
    qsizetype run = 0; // start of the units not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only the four markup characters break the run, plus every unit from U+0080 when
        // aAsciiOnly is set.
        if (c != '&' && c != '<' && c != '>' && c != '"' && (!aAsciiOnly || c < 0x80)) continue;
        aOut += QStringView(text).sliced(run, i - run);
        switch (c) {
        case '&':
            aOut += QLatin1String("&amp;");
            break;
        case '<':
            aOut += QLatin1String("&lt;");
            break;
        case '>':
            aOut += QLatin1String("&gt;");
            break;
        case '"':
            aOut += QLatin1String("&quot;");
            break;
        default:
            // A non-ASCII character becomes a decimal reference to its code point, with one
            // reference per surrogate pair. For example, U+1F600 gives "&#128512;", and run then
            // resumes after the low unit.
            aOut += QStringLiteral("&#%1;").arg(uint(CodePointAt(text, i)));
        }
        run = i + 1;
    }
    aOut += QStringView(text).sliced(run);
}

QString HtmlEscaped(const QString& aText, bool aAsciiOnly) {
    QString result;
    AppendHtmlEscaped(result, aText, aAsciiOnly);
    return result;
}

void AppendRtfEscaped(QString& aOut, const QString& aText) {
    // Without XML's rules, only lone surrogates become U+FFFD here.
    const QString text = DocumentText(aText);
    qsizetype run = 0; // start of the units not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Printable ASCII stays in the run, except for the three characters RTF treats as special.
        if (u >= 0x20 && u < 0x80 && u != '\\' && u != '{' && u != '}') continue;
        aOut += QStringView(text).sliced(run, i - run);
        // run moves past the unit before the cases below, so a control character that matches no
        // case is dropped.
        run = i + 1;
        if (u == '\\' || u == '{' || u == '}') {
            aOut += QLatin1Char('\\');
            aOut += QChar(u);
        } else if (u == '\t') {
            aOut += QLatin1String("\\tab ");
        } else if (u == '\n') {
            aOut += QLatin1String("\\line ");
        } else if (u >= 0x80) {
            // Signed 16-bit, one escape per UTF-16 unit; "?" stands in for readers without Unicode.
            aOut += QLatin1String("\\u");
            aOut += QString::number(int(qint16(u)));
            aOut += QLatin1Char('?');
        } // other control characters have no place in the text
    }
    aOut += QStringView(text).sliced(run);
}

THtmlTableWriter::THtmlTableWriter(TExportTextStream& aStream, const QString& aCaption)
    : FStream(aStream), FCaption(aCaption), FAsciiOnly(aStream.Encoding().Kind == TTextEncodingKind::Ascii) {}

QString THtmlTableWriter::Encoded(const QString& aText) const {
    return HtmlEscaped(aText, FAsciiOnly);
}

void THtmlTableWriter::Begin(const std::vector<RTableColumn>& aColumns) {
    FColumns = aColumns;
    FStream.WriteLine(u"<!DOCTYPE html>");
    FStream.WriteLine(u"<html>");
    FStream.WriteLine(u"<head>");
    // The meta tag names the stream's own encoding, so the declaration matches the bytes written.
    FStream.WriteLine(QStringLiteral("<meta charset=\"%1\">").arg(FStream.Encoding().MimeName));
    FStream.WriteLine(QStringLiteral("<title>%1</title>").arg(Encoded(FCaption)));
    FStream.WriteLine(u"<style>table{border-collapse:collapse;font-family:sans-serif;font-size:9pt}"
                      u"th,td{border:1px solid #c0c0c0;padding:1px 4px;white-space:nowrap;text-align:left}"
                      u"th{background:#f0f0f0}td.r{text-align:right}</style>");
    FStream.WriteLine(u"</head>");
    FStream.WriteLine(u"<body>");
    FStream.WriteLine(u"<table>");
    FStream.WriteLine(QStringLiteral("<caption>%1</caption>").arg(Encoded(FCaption)));
    FLine = QStringLiteral("<tr>");
    for (const RTableColumn& column : FColumns)
        FLine += QStringLiteral("<th>") + Encoded(column.Caption) + QStringLiteral("</th>");
    FLine += QStringLiteral("</tr>");
    FStream.WriteLine(FLine);
}

void THtmlTableWriter::Row(int aDepth, const QStringList& aCells) {
    FLine.resize(0); // keeps the capacity; an assignment would drop it
    FLine += QLatin1String("<tr>");
    for (qsizetype i = 0; i < aCells.size(); ++i) {
        // Only the first cell of a nested row is indented; depth 2 gives 4 + 2 * 16 = 36 pixels.
        // That cell stays left aligned even in a right-aligned column, and cells beyond the known
        // columns get a plain td.
        if (i == 0 && aDepth > 0)
            FLine += QStringLiteral("<td style=\"padding-left:%1px\">").arg(4 + aDepth * IndentPixels);
        else if (size_t(i) < FColumns.size() && FColumns[size_t(i)].RightAligned)
            FLine += QStringLiteral("<td class=\"r\">");
        else
            FLine += QStringLiteral("<td>");
        AppendHtmlEscaped(FLine, aCells[i], FAsciiOnly);
        FLine += QLatin1String("</td>");
    }
    FLine += QStringLiteral("</tr>");
    FStream.WriteLine(FLine);
}

void THtmlTableWriter::End() {
    FStream.WriteLine(u"</table>");
    FStream.WriteLine(u"</body>");
    FStream.WriteLine(u"</html>");
    // Finish commits the stream, which is why End must come last.
    FStream.Finish();
}

TRtfTableWriter::TRtfTableWriter(TExportTextStream& aStream) : FStream(aStream) {}

void TRtfTableWriter::Begin(const std::vector<RTableColumn>& aColumns) {
    FColumns = aColumns;
    FStream.WriteLine(u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}");
    FStream.WriteLine(u"\\f0\\fs18");
    FRowDefinition = QStringLiteral("\\trowd\\trgaph70");
    int right = 0;
    for (const RTableColumn& column : FColumns) {
        // Cell right edges add up in twips, with each column at least 20 pixels wide. Widths 100
        // and 10 give \cellx1500 and \cellx1800.
        right += std::max(column.Width, 20) * TwipsPerPixel;
        FRowDefinition +=
            QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1")
                .arg(right);
    }
    QStringList captions;
    for (const RTableColumn& column : FColumns)
        captions << column.Caption;
    // The header row is written as an ordinary row with depth 0 and bold text.
    WriteRow(0, captions, true);
}

void TRtfTableWriter::Row(int aDepth, const QStringList& aCells) {
    WriteRow(aDepth, aCells, false);
}

void TRtfTableWriter::WriteRow(int aDepth, const QStringList& aCells, bool aBold) {
    FLine.resize(0); // keeps the capacity; an assignment would drop it
    // Every row repeats the row definition, because RTF defines the cell layout for each row.
    FLine += FRowDefinition;
    for (qsizetype i = 0; i < aCells.size(); ++i) {
        FLine += QStringLiteral("\\pard\\intbl");
        if (i == 0 && aDepth > 0)
            FLine += QStringLiteral("\\li%1").arg(aDepth * IndentPixels * TwipsPerPixel);
        if (size_t(i) < FColumns.size() && FColumns[size_t(i)].RightAligned) FLine += QStringLiteral("\\qr");
        FLine += aBold ? QStringLiteral("\\b ") : QStringLiteral(" ");
        AppendRtfEscaped(FLine, aCells[i]);
        // Bold is switched off at the end of each cell so that it does not carry into the next
        // cell.
        FLine += aBold ? QStringLiteral("\\b0\\cell") : QStringLiteral("\\cell");
    }
    FLine += QStringLiteral("\\row");
    FStream.WriteLine(FLine);
}

void TRtfTableWriter::End() {
    // \pard resets the table paragraph settings before the brace that closes the document.
    FStream.WriteLine(u"\\pard}");
    FStream.Finish();
}

} // namespace Ostwerk
