/*
 * Provides path helpers for sorting, containment and joining, converts Unix and Windows file times
 * to TDateTime, and parses four-part version numbers. Paths are compared folder name by folder
 * name with locale collators cached per thread: first ignoring case, then with case, then by code
 * units, so only identical texts compare equal. Version texts are normalized to "a.b.c.d" before
 * they are compared.
 */
#include "platform/file_utils.h"

#include "base/program_info.h"
#include "platform/file_system.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace Ostwerk {

namespace {

// Collators are costly to create and result views compare many paths: one pair per thread, made
// again when the default locale changes.
struct TPathCollators {
    // The locale the collators were made for, kept so that a change of the default locale can be
    // noticed.
    QLocale Locale;
    QCollator Insensitive;
    QCollator Sensitive;
    explicit TPathCollators(const QLocale& locale) : Locale(locale), Insensitive(locale), Sensitive(locale) {
        Insensitive.setCaseSensitivity(Qt::CaseInsensitive);
        Sensitive.setCaseSensitivity(Qt::CaseSensitive);
    }
};

const TPathCollators& PathCollators() {
    // Each thread has its own pair, which is rebuilt whenever QLocale() no longer equals the
    // stored locale.
    thread_local std::unique_ptr<TPathCollators> collators;
    const QLocale locale;
    if (!collators || collators->Locale != locale) collators = std::make_unique<TPathCollators>(locale);
    return *collators;
}

int ComparePieces(const QStringList& a, const QStringList& b, const QCollator& collator) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int result = collator.compare(a[i], b[i]);
        if (result != 0) return result;
    }
    // When one list is a prefix of the other, the shorter comes first, so "a" sorts before "a/b".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace

// Strips any number of trailing '/' and '\\': "a//" gives "a", and "/" gives the empty text.
QStringView ExcludeTrailingDelimiters(QStringView path) {
    while (!path.isEmpty() && (path.back() == QLatin1Char('/') || path.back() == QLatin1Char('\\')))
        path.chop(1);
    return path;
}

QString ExcludeTrailingDelimiters(const QString& path) {
    return path.left(ExcludeTrailingDelimiters(QStringView(path)).size());
}

QString JoinPath(const QString& folder, const QString& name) {
    // No second slash when the folder already ends with one: "/" and "x" give "/x".
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool IsPathInPath(const QString& path, const QString& parent) {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity NameCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity NameCase = Qt::CaseSensitive;
#endif
    const QString p = ExcludeTrailingDelimiters(path);
    const QString q = ExcludeTrailingDelimiters(parent);
    if (p.compare(q, NameCase) == 0) return true;
    // The delimiter check keeps "/a/bc" out of "/a/b", and a path equal to its parent counts as
    // inside. A parent of "/" is stripped to the empty text, so every absolute path lies within
    // it.
    return p.size() > q.size() && p.startsWith(q, NameCase) && p[q.size()] == QLatin1Char('/');
}

int ComparePaths(const QString& a, const QString& b) {
    if (a == b) return 0;
    // Splitting at '/' compares whole folder names before anything after them, so a folder's
    // contents stay together whatever the collation makes of the separator.
    const QStringList piecesA = a.split(QLatin1Char('/'));
    const QStringList piecesB = b.split(QLatin1Char('/'));
    const TPathCollators& collators = PathCollators();
    if (const int result = ComparePieces(piecesA, piecesB, collators.Insensitive)) return result;
    if (const int result = ComparePieces(piecesA, piecesB, collators.Sensitive)) return result;
    // Code-unit order as the last resort gives a strict order.
    return a.compare(b) < 0 ? -1 : 1; // texts the collation calls equal, such as other normal forms
}

TDateTime LocalSecondsToDateTime(qint64 localSeconds, qint32 nanoseconds) {
    // Floor division: -1 second gives day -1 with 86399 seconds into it, that is 25568 plus
    // 0.99998, 23:59:59 on 31 December 1969.
    const qint64 days = localSeconds >= 0 ? localSeconds / 86400 : (localSeconds - 86399) / 86400;
    const double fraction = (double(localSeconds - days * 86400) + double(nanoseconds) / 1e9) / 86400.0;
    constexpr qint64 UnixEpochDays = 25569; // 1 January 1970 in days since 30 December 1899
    // Day -1 plus a quarter day gives -1.25, six o'clock on 29 December 1899.
    const qint64 day = UnixEpochDays + days;
    // Before the epoch of TDateTime the time of day counts away from zero, as the day does.
    return day < 0 ? double(day) - fraction : double(day) + fraction;
}

TDateTime FileTimeToLocalDateTime(qint64 fileTime) {
    // Windows file times count 100-ns ticks since 1 January 1601; a negative value gives 0.
    if (fileTime < 0) return 0;
    constexpr qint64 TicksPerSecond = 10'000'000;
    constexpr qint64 SecondsFrom1601To1970 = 11'644'473'600;
    const qint64 seconds = fileTime / TicksPerSecond - SecondsFrom1601To1970;
    // Truncated to whole milliseconds: a remainder of 1234567 ticks gives 123 ms, passed on as
    // 123000000 ns.
    const qint32 milliseconds = qint32(fileTime % TicksPerSecond / 10'000);
    return UnixTimeToLocalDateTime(seconds, milliseconds * 1'000'000);
}

TVersionParts NormalizeVersion(QString& version) {
    QString text = version;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList pieces = text.split(QLatin1Char('.'));
    TVersionParts parts{};
    for (qsizetype i = 0; i < qsizetype(parts.size()) && i < pieces.size(); ++i) {
        bool ok = false;
        const int number = pieces[i].toInt(&ok);
        parts[size_t(i)] = ok ? quint16(std::clamp(number, 0, 65535)) : 0;
    }
    version = QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
    return parts;
}

int CompareVersions(const QString& a, const QString& b) {
    QString textA = a;
    QString textB = b;
    const TVersionParts partsA = NormalizeVersion(textA);
    const TVersionParts partsB = NormalizeVersion(textB);
    if (textA == textB) return 0;
    for (size_t i = 0; i < partsA.size(); ++i)
        if (partsA[i] != partsB[i]) return partsA[i] < partsB[i] ? -int(i + 1) : int(i + 1);
    return 0;
}

QString ProgramFileVersion() {
    // Normalized like any version compared here, so the result always has four parts.
    QString version = QString::fromUtf8(ProgramInfo::Version);
    NormalizeVersion(version);
    return version;
}

} // namespace Ostwerk
