#pragma once
// The texts of the result window that depend only on the criteria and the counters: the summary
// rows, the progress line and the protocol of a run. Kept apart from the window so that they can be
// checked without one.
#include "engine/search_types.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Ostwerk {

// N: the count with the locale's thousands separators; "-" in front for what a stage subtracted.
QString CountText(qint64 aCount);
QString SubtractedCountText(qint64 aCount);
// S: seconds with three decimals.
QString SecondsText(quint32 aMilliseconds);

// "(Groß-/Kleinschreibung beachten, nur ganze Wörter)" and its variants.
QString CaseText(bool aCaseSensitive, bool aWholeWord);
// "ohne ReadOnly-, Hidden-Dateien" (exclusion) or "nur ...-Dateien" (inclusion).
QString AttributesText(bool aExclude, TFileAttributes aAttributes);
// Z: the size with its unit; decimals only when the unit does not divide the size evenly.
QString SizeText(qint64 aSize);
// The bounds of a date or size criterion as the summary row shows them; empty without bounds.
QString SummaryDateRange(TDateTime aStart, TDateTime aEnd);
QString SummarySizeRange(qint64 aMin, qint64 aMax);

// Rows that stay hidden because the mask lets everything through.
bool MaskHasPiece(const QString& aMask, const QString& aPiece);

// lbTime: accepted files, seconds, occurrences, errors and the end state of the run; a run ended by
// an error names the error's first line instead.
QString ProgressText(const RResults& aResults, bool aShowFounds, bool aShowReplaced,
                     const QString& aFatalError = {});
// lbCountTasks: running and maximal parallel tasks.
QString TasksText(const RResults& aResults);

// The protocol lines written when a run starts, with the criteria it runs with.
QStringList ProtocolHeader(const RSearchOptions& aOptions, const QDateTime& aNow);
// The protocol lines appended when a run ends: its problems sorted without regard to case, the
// error that ended it, and how it ended ("Fertig", "Abgebrochen", or "Mit Fehler beendet").
QStringList ProtocolEnd(const QStringList& aProblems, const QString& aFatalError, bool aCanceled,
                        quint32 aMilliseconds);

} // namespace Ostwerk
