/*
 * Builds the German display texts of the result window from counters, search options and raw
 * values: counts, seconds, sizes, date and size bounds, the progress line and the protocol's
 * header and end lines. Date and size criteria share BoundsText, which yields the short summary
 * form or the longer protocol form, and a zero bound leaves its side out. Protocol rows are a
 * label padded by L followed by its value; continuation rows start with Indent, so all values line
 * up in one column.
 */
#include "ui/result/result_texts.h"

#include "app/date_texts.h"
#include "app/default_texts.h"
#include "app/quoted_list.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace Ostwerk {

namespace {

constexpr int LabelWidth = 20;
// Continuation rows start with this many spaces, so their text lines up under the values of the
// labelled rows.
const QString Indent = QString(LabelWidth, QLatin1Char(' '));

// L(x): the label padded to the column of the values; a longer label stays whole.
QString L(const QString& label) {
    return label.leftJustified(LabelWidth, QLatin1Char(' '));
}

// Summary: "a - b", "bis b", "ab a"; protocol: "ab a, bis b", "bis b", "ab a".
QString BoundsText(const QString& from, const QString& to, bool protocol) {
    if (!from.isEmpty() && !to.isEmpty())
        return protocol ? QStringLiteral("ab ") + from + QStringLiteral(", bis ") + to
                        : from + QStringLiteral(" - ") + to;
    if (!to.isEmpty()) return QStringLiteral("bis ") + to;
    if (!from.isEmpty()) return QStringLiteral("ab ") + from;
    return {};
}

// A date of zero or less counts as no bound, so its side of the range is left out.
QString DateBound(TDateTime date) {
    return date > 0 ? FormatShortDate(date) : QString();
}
// A size of exactly zero counts as no bound.
QString SizeBound(qint64 size) {
    return size != 0 ? SizeText(size) : QString();
}

QString DateRange(TDateTime start, TDateTime end, bool protocol) {
    return BoundsText(DateBound(start), DateBound(end), protocol);
}

QString SizeRange(qint64 min, qint64 max, bool protocol) {
    return BoundsText(SizeBound(min), SizeBound(max), protocol);
}

// Empty values add no row, so a criterion with neither bound is left out of the protocol.
void AddIfSet(QStringList& lines, const QString& label, const QString& value) {
    if (!value.isEmpty()) lines << L(label) + value;
}

} // namespace

QString CountText(qint64 aCount) {
    return FormatNumber(0, double(aCount));
}

QString SubtractedCountText(qint64 aCount) {
    return QStringLiteral("-") + CountText(aCount);
}

QString SecondsText(quint32 aMilliseconds) {
    return FormatNumber(3, aMilliseconds / 1000.0);
}

QString CaseText(bool aCaseSensitive, bool aWholeWord) {
    return QStringLiteral("(Groß-/Kleinschreibung ") +
           (aCaseSensitive ? QStringLiteral("beachten") : QStringLiteral("ignorieren")) +
           (aWholeWord ? QStringLiteral(", nur ganze Wörter") : QString()) + QLatin1Char(')');
}

QString AttributesText(bool aExclude, TFileAttributes aAttributes) {
    return (aExclude ? QStringLiteral("ohne ") : QStringLiteral("nur ")) +
           AttributeNames(aAttributes, QStringLiteral("-, ")) + QStringLiteral("-Dateien");
}

QString SizeText(qint64 aSize) {
    // Negative sizes are shown as zero. The loop takes the largest power of 1024, up to 1024^6,
    // that is not above the size. For 1536 that is unit 1, since 1024 <= 1536 < 1048576. The loop
    // tests unit < 6 before shifting, so the shift is never more than 60 bits.
    const quint64 size = quint64(std::max<qint64>(aSize, 0));
    int unit = 0;
    while (unit < 6 && size >= (quint64(1) << (10 * (unit + 1))))
        ++unit;
    // The remainder modulo 1024^unit decides the decimals. 1536 & 1023 = 512 gives two decimals,
    // 2048 & 1023 = 0 gives none. Sizes below 1024 have unit 0 and a mask of 0, so they never get
    // decimals.
    const bool even = (size & ((quint64(1) << (10 * unit)) - 1)) == 0;
    return FormatSize(even ? 0 : 2, size);
}

QString SummaryDateRange(TDateTime aStart, TDateTime aEnd) {
    return DateRange(aStart, aEnd, false);
}

QString SummarySizeRange(qint64 aMin, qint64 aMax) {
    return SizeRange(aMin, aMax, false);
}

bool MaskHasPiece(const QString& aMask, const QString& aPiece) {
    // A piece matches only as a whole list entry, compared without regard to case.
    const QStringList pieces = SplitList(aMask);
    return std::any_of(pieces.begin(), pieces.end(),
                       [&](const QString& piece) { return piece.compare(aPiece, Qt::CaseInsensitive) == 0; });
}

// A run ended by an error is neither done nor canceled by the user.
const QString FailedEndText = QStringLiteral("Mit Fehler beendet");

QString ProgressText(const RResults& aResults, bool aShowFounds, bool aShowReplaced,
                     const QString& aFatalError) {
    // "Datei" is used only for exactly one file; zero and every other count take the plural.
    const qint64 files = aResults.CountFilesContentAllowed();
    QString text = CountText(files) +
                   (files == 1 ? QStringLiteral(" Datei - ") : QStringLiteral(" Dateien - ")) +
                   SecondsText(aResults.CountMilliseconds) + QStringLiteral(" Sekunden");
    if (aShowFounds) {
        const qint64 founds = aResults.CountFilesContentFounds;
        text += QStringLiteral(" - ") + CountText(founds) +
                (founds == 1 ? QStringLiteral(" Fundstelle") : QStringLiteral(" Fundstellen"));
        // "ersetzt" can only follow the occurrence count, so it is shown only when aShowFounds is
        // set too.
        if (aShowReplaced) text += QStringLiteral(" ersetzt");
    }
    if (aResults.CountLog > 0)
        text += QStringLiteral(" - ") + CountText(aResults.CountLog) + QStringLiteral(" Fehler");
    // A fatal error takes precedence over the ready state. Only its first line, trimmed, fits the
    // one-line label.
    if (!aFatalError.isEmpty())
        text += QStringLiteral(" - ") + FailedEndText + QStringLiteral(": ") +
                aFatalError.section(QLatin1Char('\n'), 0, 0).trimmed();
    else if (aResults.isReady)
        text += aResults.isCanceled ? QStringLiteral(" - Abgebrochen") : QStringLiteral(" - Fertig");
    return text;
}

QString TasksText(const RResults& aResults) {
    return CountText(aResults.CountTasks) + QStringLiteral(" / ") + CountText(aResults.CountMaxTasks);
}

QStringList ProtocolHeader(const RSearchOptions& aOptions, const QDateTime& aNow) {
    const RSearchOptions& o = aOptions;
    QStringList lines;
    // The start line is followed by an empty line; the criteria rows come after it.
    lines << QStringLiteral("Start. (") + FormatLongDateTime(DateTimeFromQDateTime(aNow)) + QLatin1Char(')')
          << QString();
    lines << L(QStringLiteral("Durchsuchen:")) + o.Paths;
    // The subdirectory note appears only when subdirectories are searched, as an indented row
    // under the paths.
    if (o.WithSubDirs) lines << Indent + QStringLiteral("(mit Unterverzeichnissen)");
    AddIfSet(lines, QStringLiteral("Exkl. Pfade:"), o.PathExcludeMask);
    AddIfSet(lines, QStringLiteral("Inkl. Pfade:"), o.PathIncludeMask);
    AddIfSet(lines, QStringLiteral("Exkl. Dateien:"), o.FileExcludeMask);
    AddIfSet(lines, QStringLiteral("Inkl. Dateien:"), o.FileIncludeMask);
    if (!o.AttributesExclude.IsEmpty())
        lines << L(QStringLiteral("Exkl. Attrib.:")) + AttributesText(true, o.AttributesExclude);
    if (!o.AttributesInclude.IsEmpty())
        lines << L(QStringLiteral("Inkl. Attrib.:")) + AttributesText(false, o.AttributesInclude);
    AddIfSet(lines, QStringLiteral("Exkl. Datum:"), DateRange(o.DateStartExclude, o.DateEndExclude, true));
    AddIfSet(lines, QStringLiteral("Inkl. Datum:"), DateRange(o.DateStartInclude, o.DateEndInclude, true));
    AddIfSet(lines, QStringLiteral("Exkl. Größe:"), SizeRange(o.MinSizeExclude, o.MaxSizeExclude, true));
    AddIfSet(lines, QStringLiteral("Inkl. Größe:"), SizeRange(o.MinSizeInclude, o.MaxSizeInclude, true));
    // Each search text row is followed by an indented row with its case and whole-word options.
    if (o.IsSearchExclude()) {
        lines << L(QStringLiteral("Exkl. Text:")) + QuotedText(o.SearchExclude);
        lines << Indent + CaseText(o.CaseSensitiveExclude, o.WholeWordExclude);
    }
    if (o.IsSearchInclude()) {
        lines << L(QStringLiteral("Inkl. Text:")) + QuotedText(o.SearchInclude);
        lines << Indent + CaseText(o.CaseSensitiveInclude, o.WholeWordInclude);
        // The replacement is shown only together with an include text.
        if (o.WithReplace) lines << L(QStringLiteral("Ersetzen:")) + QuotedText(o.Replace);
    }
    lines << QString();
    return lines;
}

QStringList ProtocolEnd(const QStringList& aProblems, const QString& aFatalError, bool aCanceled,
                        quint32 aMilliseconds) {
    QStringList lines;
    if (!aProblems.isEmpty()) {
        // The problems are copied and then sorted. The stable sort keeps entries that collate as
        // equal in their given order.
        QStringList sorted = aProblems;
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        // The problems block is framed by empty lines and is left out when there are no problems.
        lines << QStringLiteral("Probleme:") << QString() << sorted << QString();
    }
    // Unlike the progress line, the protocol keeps the full text of the error.
    if (!aFatalError.isEmpty()) lines << aFatalError << QString();
    // An error wins over canceled, and canceled wins over done.
    const QString end = !aFatalError.isEmpty() ? FailedEndText
                        : aCanceled            ? QStringLiteral("Abgebrochen")
                                               : QStringLiteral("Fertig");
    lines << end + QStringLiteral(". (") + SecondsText(aMilliseconds) + QStringLiteral(" Sekunden)");
    return lines;
}

} // namespace Ostwerk
