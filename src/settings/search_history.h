#pragma once
// The history of the last searches in the sections "Search-01" to "Search-20", newest first.
#include "engine/search_types.h"
#include "settings/settings_defs.h"

#include <functional>

namespace Ostwerk {

// One history entry: the criteria and the recently-used lists of the main window's fields, one
// text each (entries separated by ";"). A zero Timestamp marks a free entry.
struct RGrepOptions {
    TDateTime Timestamp = 0;
    RSearchOptions SearchOptions;
    QString PathsList;
    QString PathExcludeMaskList;
    QString PathIncludeMaskList;
    QString FileExcludeMaskkList;
    QString FileIncludeMaskkList;
    QString SearchListExclude;
    QString SearchListInclude;
    QString ReplaceList;

    bool operator==(const RGrepOptions&) const = default;
};

// "Search-" and the entry number with at least two digits.
QString HistorySectionName(quint8 aIndex);

// Adds the definitions of entries 1 to HistoryCount (part of RegisterSettings).
void RegisterHistorySettings();

// Entries 1 to HistoryCount; any other number throws "INI-Eintrag nicht eingerichtet!".
void ReadHistoryEntry(quint8 aIndex, RGrepOptions& aOptions);
// A stored value that is no value of its type: its entry name, its text and the default used.
using TMalformedValueEvent =
    std::function<void(const QString& aEntryName, const QString& aText, const QString& aDefault)>;
// The same for readers that go on over a damaged file: a switch, date or size that cannot be read
// takes its default and is reported instead of throwing.
void ReadHistoryEntry(quint8 aIndex, RGrepOptions& aOptions, const TMalformedValueEvent& aOnMalformed);
// Entry 1 moves the older entries down by one, dropping entry 20 or the entry that held the same
// criteria; criteria equal to entry 1 only renew its time stamp and lists. Entry 0 overwrites
// entry 1 without moving any other. Above HistoryCount throws "INI-Eintrag nicht eingerichtet!".
void WriteHistoryEntry(quint8 aIndex, const RGrepOptions& aOptions);
// The number of entries in use from entry 1 up to the first free one, and at least 1.
quint8 UsedHistoryCount();

} // namespace Ostwerk
