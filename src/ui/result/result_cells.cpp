/*
 * Turns one file record into the text and the tool-tip hint of each result column, choosing the
 * field by column constant. Hints reuse the texts where a column has nothing more to say. The line
 * column builds its hint from two comma-separated lists held in the record, one of row numbers and
 * one of row texts.
 */
#include "ui/result/result_cells.h"

#include "app/date_texts.h"
#include "app/default_texts.h"
#include "app/quoted_list.h"
#include "ui/app/file_manager_name.h"
#include "ui/result/result_texts.h"

#include <QLocale>

namespace Ostwerk {

namespace {

const QString LineBreak = QStringLiteral("\n"); // hints are shown as tool tips

// Called only with the three time columns; anything other than creation or write time yields the
// access time.
TDateTime FileTime(const RFile& file, int column) {
    switch (column) {
    case rsCreateTime:
        return file.CreateTime;
    case rsWriteTime:
        return file.WriteTime;
    default:
        return file.AccessTime;
    }
}

} // namespace

QString FoundRowsHint(const RFile& aFile) {
    // Both lists are split the same way, and the n-th number is paired with the n-th text.
    const QStringList numbers = SplitQuoted(aFile.FoundRows, QLatin1Char(','), true);
    const QStringList texts = SplitQuoted(aFile.FoundRowsTexts, QLatin1Char(','), true);
    QString hint = QStringLiteral("Zeilen:") + LineBreak + LineBreak;
    // Stops after MaxHintRows entries. Each number is right-justified to five places and every
    // blank doubled, so 42 gets six blanks in front; a number without a text gets no colon.
    for (qsizetype i = 0; i < numbers.size() && i < MaxHintRows; ++i) {
        // Doubled blanks keep the numbers roughly aligned in a proportional font.
        QString line =
            numbers[i].rightJustified(5, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("  "));
        if (i < texts.size()) {
            QString text = texts[i].trimmed();
            // A text longer than MaxHintRowLength is cut to that length and followed by "...".
            if (text.size() > MaxHintRowLength) text = text.left(MaxHintRowLength) + QStringLiteral("...");
            line += QStringLiteral(":  ") + text;
        }
        hint += line + LineBreak;
    }
    // When there are more numbers than shown, the final line break is trimmed and "(...)" marks
    // the rest.
    if (numbers.size() > MaxHintRows) hint = hint.trimmed() + LineBreak + QStringLiteral("(...)");
    return hint;
}

QString CellText(const RFile& aFile, int aColumn) {
    switch (aColumn) {
    case rsFile:
        return aFile.Filename;
    case rsFileAlt:
        return aFile.AlternateName;
    case rsFound:
        return CountText(aFile.Found);
    case rsFoundRows:
        return CountText(FoundRowsCount(aFile.FoundRows));
    case rsSize:
        // A negative size is shown as 0.
        return FormatSizeShell(false, true, quint64(std::max<qint64>(aFile.Size, 0)));
    case rsCreateTime:
    case rsWriteTime:
    case rsAccessTime:
        // The three time columns share one formatter and differ only in the field FileTime picks.
        return FormatShortDateTime(FileTime(aFile, aColumn));
    case rsAttr:
        return aFile.AttrStringShort();
    case rsExtension:
        return aFile.Extension;
    case rsFiletype:
        return aFile.TypeName;
    case rsEncodingName:
        return aFile.EncodingName();
    case rsEncodingMIME:
        return aFile.MIMEName();
    case rsSymLink:
        // An empty link shows "-" here and "(keine)" in the hint.
        return aFile.SymLink.isEmpty() ? QStringLiteral("-") : aFile.SymLink;
    case rsPath:
        return aFile.Path;
    default:
        // Any other column number gives an empty text.
        return {};
    }
}

QString CellHint(const RFile& aFile, int aColumn) {
    switch (aColumn) {
    case rsFile:
        // The hint holds the full path, followed by the keys that act on the row.
        return aFile.PathFileName() + LineBreak + LineBreak +
               QStringLiteral("(mit <Enter> oder Doppelklick im ") + FileManagerShortName +
               QStringLiteral(" öffnen, mit <Shift+Enter> im Standardeditor öffnen)") + LineBreak +
               QStringLiteral(
                   "(mit <Alt+F> zum Filtertext springen, mit <Strg+F> zum Suchtext springen, mit <Esc> "
                   "Suche deaktivieren)");
    case rsFound:
        return QStringLiteral("Anzahl Fundstellen");
    case rsFoundRows:
        return FoundRowsHint(aFile);
    case rsSize:
        // The exact byte count, while the cell shows the size as formatted by FormatSizeShell.
        return CountText(aFile.Size) + QStringLiteral(" Byte");
    case rsCreateTime:
    case rsWriteTime:
    case rsAccessTime:
        return FormatLongDateTime(FileTime(aFile, aColumn));
    case rsAttr:
        return aFile.AttrStringLong();
    case rsEncodingName:
        return aFile.EncodingHint();
    case rsEncodingMIME:
        return aFile.MIMEHint();
    case rsSymLink:
        return aFile.SymLink.isEmpty() ? QStringLiteral("(keine)") : aFile.SymLink;
    default: // the texts of the other columns are their own hints
        return CellText(aFile, aColumn);
    }
}

} // namespace Ostwerk
