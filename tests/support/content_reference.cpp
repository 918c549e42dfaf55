/*
 * Computes in the test itself what a content search must produce for a byte buffer, then compares
 * that with a real TContentSearch run on the same bytes. ReferenceScan decodes the bytes and
 * splits them into lines that keep their own breaks. It stops at the first line with the exclude
 * text, counts non-overlapping include matches per line, and can replace them. After that it
 * rebuilds the expected file bytes. CompareScanWithReference writes the file, runs the search and
 * reads the file back. It returns the first mismatch as a message, or an empty string when
 * everything agrees.
 */
#include "support/content_reference.h"

#include "engine/find_text.h"
#include "engine/text_codec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace Ostwerk::Test {

namespace {

struct RLine {
    QString Text;
    // Keeping each line's own break lets the replaced text be joined back with the same line
    // endings it had.
    QString Break; // "\r\n", "\r", "\n" or empty at the end of the file
};

std::vector<RLine> SplitLines(const QString& text) {
    std::vector<RLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        // A CR followed by LF is one break of length 2, while a lone CR or LF has length 1. For
        // example, "a\r\nb\n" splits into ("a", "\r\n") and ("b", "\n").
        const qsizetype breakLength = (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        lines.push_back({text.mid(start, i - start), text.mid(i, breakLength)});
        i += breakLength - 1;
        start = i + 1;
    }
    // Only trailing text without a break adds a line. A text that ends in a break gets no empty
    // last line, and an empty text gives no lines at all.
    if (start < text.size()) lines.push_back({text.mid(start), {}});
    return lines;
}

QString Quoted(const QString& text) {
    QString inner = text;
    // Inner quotes are doubled, so a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace

RReferenceScan ReferenceScan(const QByteArray& bytes, const RSearchOptions& options) {
    RReferenceScan scan;
    const TTextEncoding* encoding = nullptr;
    const QString text = DecodeFile(bytes, &encoding, options.Detection);
    scan.Encoding = encoding;
    // Starts as the input bytes, so a scan that replaces nothing expects the file to stay byte for
    // byte the same.
    scan.Written = bytes;
    std::vector<RLine> lines = SplitLines(text);
    int texts = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        QString& line = lines[i].Text;
        // The exclude check runs on each line before the include search. The first hit ends the
        // scan with ContainsExclude and keeps any counts gathered so far.
        if (!options.SearchExclude.isEmpty() &&
            FindText(options.SearchExclude, line, 0, options.CaseSensitiveExclude,
                     options.WholeWordExclude) >= 0) {
            scan.Result = TContentResult::ContainsExclude;
            return scan;
        }
        if (options.SearchInclude.isEmpty()) continue;
        // Row texts show the line as it was before any replacement.
        const QString original = line;
        int count = 0;
        for (qsizetype position = 0;;) {
            position = FindText(options.SearchInclude, line, position, options.CaseSensitiveInclude,
                                options.WholeWordInclude);
            if (position < 0) break;
            ++count;
            if (options.WithReplace) {
                line.replace(position, options.SearchInclude.size(), options.Replace);
                // The search carries on after the inserted text, so a replacement that contains
                // the search text is not matched again. For example, replacing "a" with "aa" in
                // "a" counts 1.
                position += options.Replace.size();
            } else {
                // Matches do not overlap, so "aa" in "aaa" counts 1.
                position += options.SearchInclude.size();
            }
        }
        if (count == 0) continue;
        scan.Found += count;
        if (!scan.FoundRows.isEmpty()) scan.FoundRows += u',';
        // Row numbers start at 1 and are separated by commas. All matching rows are listed, but
        // text is kept for at most MaxFoundRowsTexts of them.
        scan.FoundRows += QString::number(i + 1);
        if (texts < MaxFoundRowsTexts) {
            if (texts > 0) scan.FoundRowsTexts += u',';
            scan.FoundRowsTexts += Quoted(original);
            ++texts;
        }
    }
    // With no include text, any file that passed the exclude check is accepted.
    const bool accepted = options.SearchInclude.isEmpty() || scan.Found >= 1;
    scan.Result = accepted ? TContentResult::Accepted : TContentResult::MissingInclude;
    if (accepted && options.WithReplace && scan.Found >= 1) {
        QString changed;
        for (const RLine& line : lines)
            changed += line.Text + line.Break;
        // The lines are joined with their own breaks and encoded in the encoding that was
        // detected. For example, a 5-byte UTF-16 file decodes from 4 bytes, and its fifth byte is
        // then added back at the end.
        scan.Written = EncodeFile(changed, *encoding);
        // An odd last byte of a UTF-16 file is no character; it stays where it was.
        const bool utf16 =
            encoding->Kind == TTextEncodingKind::Utf16LE || encoding->Kind == TTextEncodingKind::Utf16BE;
        if (utf16 && bytes.size() % 2 == 1) scan.Written += bytes.back();
    }
    return scan;
}

QString Describe(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes) {
        const uchar b = uchar(c);
        // The backslash is escaped as well, so the output cannot be misread. For example, a line
        // feed byte shows as \x0a.
        if (b >= 0x20 && b < 0x7F && b != '\\')
            out += QChar(b);
        else
            out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return out;
}

QString Describe(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString CompareScanWithReference(const QString& path, const QByteArray& bytes,
                                 const RSearchOptions& options) {
    {
        QFile file(path);
        // The scan reads the file from disk and may rewrite it, so the bytes have to be written
        // out first.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return QStringLiteral("cannot write ") + path;
    }
    const RReferenceScan expected = ReferenceScan(bytes, options);
    RFile actual;
    const QFileInfo info(path);
    actual.Path = info.path();
    actual.Filename = info.fileName();
    // The scan is never cancelled. The founds counter must match the Found count of the file in
    // the check below.
    const std::atomic<bool> terminated{false};
    std::atomic<qint64> founds{0};
    const RContentOutcome outcome = TContentSearch(options).Search(actual, terminated, founds, nullptr);
    QByteArray written;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read back ") + path;
        written = file.readAll();
    }
    const auto differs = [](const char* what, const QString& want, const QString& got) {
        return QStringLiteral("%1: expected %2, got %3").arg(QLatin1String(what), want, got);
    };
    // Checks run in a fixed order and stop at the first difference: result, write failure,
    // encoding, count, rows, row texts, then file bytes.
    if (outcome.Result != expected.Result)
        return differs("result", QString::number(int(expected.Result)),
                       QString::number(int(outcome.Result)) + u' ' + outcome.ErrorMessage);
    if (outcome.WriteFailed) return QStringLiteral("writing failed: ") + outcome.ErrorMessage;
    // Encodings are compared as pointers, so both sides must point to the same encoding object.
    if (actual.Encoding != expected.Encoding)
        return differs("encoding", expected.Encoding->DisplayName,
                       actual.Encoding ? actual.Encoding->DisplayName : QStringLiteral("none"));
    if (actual.Found != expected.Found || founds != expected.Found)
        return differs("found", QString::number(expected.Found),
                       QStringLiteral("%1 (counted %2)").arg(actual.Found).arg(qint64(founds)));
    if (actual.FoundRows != expected.FoundRows) return differs("rows", expected.FoundRows, actual.FoundRows);
    // Long texts are shown around their first difference.
    const auto around = [](const auto& want, const auto& got, const char* what) {
        // The position where the two values first differ. The excerpt starts 20 before it and runs
        // 60 long, so a difference at 50 shows positions 30 to 89.
        qsizetype at = 0;
        while (at < want.size() && at < got.size() && want[at] == got[at])
            ++at;
        const qsizetype from = std::max<qsizetype>(0, at - 20);
        return QStringLiteral("%1 differs at %2 (lengths %3, %4): expected ...%5..., got ...%6...")
            .arg(QLatin1String(what))
            .arg(at)
            .arg(want.size())
            .arg(got.size())
            .arg(Describe(want.mid(from, 60)), Describe(got.mid(from, 60)));
    };
    if (actual.FoundRowsTexts != expected.FoundRowsTexts)
        return around(expected.FoundRowsTexts, actual.FoundRowsTexts, "row texts");
    // The file is compared byte by byte, which selects the QByteArray overload of Describe.
    if (written != expected.Written) return around(expected.Written, written, "file");
    // An empty string means the search and the reference agree.
    return {};
}

} // namespace Ostwerk::Test
