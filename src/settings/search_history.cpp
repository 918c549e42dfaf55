/*
 * Keeps up to HistoryCount past searches in the store, each as one section of typed keys. The
 * HistoryKeys table ties every key to a member pointer of RGrepOptions or of its SearchOptions.
 * ReadKey and WriteKey visit that pointer's type to pick the store accessor, so a new key needs
 * one table row, and a new field type needs one alternative in both visitors.
 * RegisterHistorySettings supplies the definitions that every entry name read or written here
 * relies on. WriteHistoryEntry reads older entries back to shift them, and each public call runs
 * inside one store batch.
 */
#include "settings/search_history.h"

#include "settings/ini_values.h"

#include <QDir>

#include <variant>

namespace Ostwerk {

namespace {

// The field a key holds; the field's type picks the store accessor.
using TTimestampField = TDateTime RGrepOptions::*;
using TListField = QString RGrepOptions::*;
using TTextField = QString RSearchOptions::*;
using TSwitchField = bool RSearchOptions::*;
using TAttributesField = TFileAttributes RSearchOptions::*;
using TDateField = TDateTime RSearchOptions::*;
using TSizeField = qint64 RSearchOptions::*;
using THistoryField = std::variant<TTimestampField, TListField, TTextField, TSwitchField, TAttributesField,
                                   TDateField, TSizeField>;

// One row of the history layout: the key inside a section, the default text its definition is
// registered with, the description stored beside it, and the field it fills.
struct RHistoryKey {
    const char* Key;
    const char* Default;     // null: the user's home folder
    const char* Description; // UTF-8
    THistoryField Field;
};

// Table order is the order in which keys are registered, read and written. These defaults become
// the definition defaults, which ReadKey falls back to for malformed switches, dates and sizes.
const RHistoryKey HistoryKeys[]{
    {"Timestamp", "", "Zeitpunkt dieser Suche", &RGrepOptions::Timestamp},
    {"Paths", nullptr, "Verzeichnisse durchsuchen", &RSearchOptions::Paths},
    {"PathList", nullptr, "vorgemerkte Verzeichnisse", &RGrepOptions::PathsList},
    {"WithSubDirs", "True", "alle Unterverzeichnisse durchsuchen", &RSearchOptions::WithSubDirs},
    {"PathExcludeMask", "", "Pfad-Masken ausschließlich", &RSearchOptions::PathExcludeMask},
    {"PathExcludeMaskList", "", "vorgemerkte ausschließende Pfad-Masken", &RGrepOptions::PathExcludeMaskList},
    {"PathIncludeMask", "*", "Pfad-Masken einschließlich", &RSearchOptions::PathIncludeMask},
    {"PathIncludeMaskList", "*", "vorgemerkte einschließende Pfad-Masken",
     &RGrepOptions::PathIncludeMaskList},
    {"FileExcludeMask", "", "Datei-Masken ausschließlich", &RSearchOptions::FileExcludeMask},
    {"FileExcludeMaskList", "", "vorgemerkte ausschließende Datei-Masken",
     &RGrepOptions::FileExcludeMaskkList},
    {"FileIncludeMask", "*.*", "Datei-Masken einschließlich", &RSearchOptions::FileIncludeMask},
    {"FileIncludeMaskList",
     "*.*;*.htm,*.html,*.js,*.css,*.inc;*.log;*.php;*.png,*.jpg,*.bmp,*.tif,*.tiff,*.gif,*.ico;*.sql;*.txt;*."
     "xml",
     "vorgemerkte einschließende Datei-Masken", &RGrepOptions::FileIncludeMaskkList},
    {"AttributesExclude", "", "ausschließende Datei-Attribute", &RSearchOptions::AttributesExclude},
    {"AttributesInclude", "", "einschließende Datei-Attribute", &RSearchOptions::AttributesInclude},
    {"DateStartExclude", "", "ausschließend Dateien ab diesem Datum", &RSearchOptions::DateStartExclude},
    {"DateEndExclude", "", "ausschließend Dateien nur bis zu diesem Datum", &RSearchOptions::DateEndExclude},
    {"DateStartInclude", "", "einschließend Dateien ab diesem Datum", &RSearchOptions::DateStartInclude},
    {"DateEndInclude", "", "einschließend Dateien nur bis zu diesem Datum", &RSearchOptions::DateEndInclude},
    {"MinSizeExclude", "0", "ausschließend Dateien ab dieser Größe", &RSearchOptions::MinSizeExclude},
    {"MaxSizeExclude", "0", "ausschließend Dateien bis zu dieser Größe", &RSearchOptions::MaxSizeExclude},
    {"MinSizeInclude", "0", "einschließend Dateien ab dieser Größe", &RSearchOptions::MinSizeInclude},
    {"MaxSizeInclude", "0", "einschließend Dateien bis zu dieser Größe", &RSearchOptions::MaxSizeInclude},
    {"SearchExclude", "", "ausschließender Text-Inhalt", &RSearchOptions::SearchExclude},
    {"SearchExcludeList", "", "vorgemerkte ausschließende Texte", &RGrepOptions::SearchListExclude},
    {"CaseSensitiveExclude", "False", "Behandlung der Groß- und Kleinschreibung",
     &RSearchOptions::CaseSensitiveExclude},
    {"WholeWordExclude", "False", "Text muss als ganzes Wort gefunden werden (keine Wortteile)",
     &RSearchOptions::WholeWordExclude},
    {"SearchInclude", "", "einschließender Text-Inhalt", &RSearchOptions::SearchInclude},
    {"SearchIncludeList", "", "vorgemerkte einschließende Texte", &RGrepOptions::SearchListInclude},
    {"CaseSensitiveInclude", "False", "Behandlung der Groß- und Kleinschreibung",
     &RSearchOptions::CaseSensitiveInclude},
    {"WholeWordInclude", "False", "Text muss als ganzes Wort gefunden werden (keine Wortteile)",
     &RSearchOptions::WholeWordInclude},
    {"WithReplace", "False", "Suchtext ersetzen", &RSearchOptions::WithReplace},
    {"Replace", "", "Ersetz-Text", &RSearchOptions::Replace},
    {"ReplaceList", "", "vorgemerkte Ersetzungen", &RGrepOptions::ReplaceList},
};

// WriteKey joins attribute names with it and ReadKey splits on it, so both must share it for a
// stored set to read back as the same set.
const QString AttributeSeparator = QStringLiteral(";");

// True for members of RSearchOptions, the search criteria, and false for the Timestamp and the
// recently-used lists of RGrepOptions. WriteHistoryEntry skips criteria when a search repeats the
// newest one.
bool IsCriterion(const RHistoryKey& key) {
    return !std::holds_alternative<TTimestampField>(key.Field) &&
           !std::holds_alternative<TListField>(key.Field);
}

// Merges several lambdas into one visitor whose overloaded call operators are chosen by the member
// pointer type held in THistoryField.
template <class... Ts> struct TOverloaded : Ts... { using Ts::operator()...; };
// Clang before 17 deduces no aggregate template arguments.
template <class... Ts> TOverloaded(Ts...) -> TOverloaded<Ts...>;

// Valid exactly when IniTextToBoolean accepts the text; its EConvertError becomes false, so
// ReadKey can report the value instead of throwing.
bool IsBooleanText(const QString& text) {
    try {
        IniTextToBoolean(text);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Empty or blank text passes. Otherwise the trimmed text must parse as an unsigned decimal 64-bit
// number, so " 1024 " passes while "10MB" or "1,5" fails.
bool IsSizeText(const QString& text) {
    const QString t = text.trimmed();
    bool ok = t.isEmpty();
    if (!ok) t.toULongLong(&ok, 10);
    return ok;
}

// Empty text and a literal 0 stand for no date. Any other text passes only when IniTextToDate
// gives a non-zero value.
bool IsDateText(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("0") || IniTextToDate(t) != 0;
}

// Without aOnMalformed a Boolean that cannot be read throws, as the store does.
void ReadKey(const QString& aEntryName, const RHistoryKey& key, RGrepOptions& aOptions,
             const TMalformedValueEvent& aOnMalformed) {
    TIni& ini = Ini();
    RSearchOptions& options = aOptions.SearchOptions;
    // The stored text when aOnMalformed wants to hear of it, else the text to read.
    const auto checked = [&](bool (*isValid)(const QString&)) {
        QString text = ini.GetAsString(aEntryName);
        if (!aOnMalformed || isValid(text)) return text;
        // A malformed text is replaced by the definition's default, which the caller then parses.
        // The callback gets the entry name, the bad text and that default, in this order.
        const QString fallback = ini.GetAsEntry(aEntryName).Default;
        aOnMalformed(aEntryName, text, fallback);
        return fallback;
    };
    // Only switches, dates and sizes go through checked; timestamps, lists, texts and attributes
    // are read as stored.
    std::visit(TOverloaded{[&](TTimestampField f) { aOptions.*f = ini.GetAsDateTime(aEntryName); },
                           [&](TListField f) { aOptions.*f = ini.GetAsString(aEntryName); },
                           [&](TTextField f) { options.*f = ini.GetAsString(aEntryName); },
                           [&](TSwitchField f) { options.*f = IniTextToBoolean(checked(IsBooleanText)); },
                           [&](TAttributesField f) {
                               options.*f =
                                   ParseAttributeNames(ini.GetAsString(aEntryName), AttributeSeparator);
                           },
                           [&](TDateField f) { options.*f = IniTextToDate(checked(IsDateText)); },
                           [&](TSizeField f) {
                               options.*f = qint64(
                                   IniTextToUInt64(checked(IsSizeText), ini.GetAsEntry(aEntryName).Default));
                           }},
               key.Field);
}

// Mirror of ReadKey. Criterion dates use SetAsDate and the Timestamp uses SetAsDateTime, matching
// IniTextToDate and GetAsDateTime on the reading side.
void WriteKey(const QString& aEntryName, const RHistoryKey& key, const RGrepOptions& aOptions) {
    TIni& ini = Ini();
    const RSearchOptions& options = aOptions.SearchOptions;
    std::visit(TOverloaded{[&](TTimestampField f) { ini.SetAsDateTime(aEntryName, aOptions.*f); },
                           [&](TListField f) { ini.SetAsString(aEntryName, aOptions.*f); },
                           [&](TTextField f) { ini.SetAsString(aEntryName, options.*f); },
                           [&](TSwitchField f) { ini.SetAsBoolean(aEntryName, options.*f); },
                           [&](TAttributesField f) {
                               ini.SetAsString(aEntryName, AttributeNames(options.*f, AttributeSeparator));
                           },
                           [&](TDateField f) { ini.SetAsDate(aEntryName, options.*f); },
                           // The search compares sizes unsigned, so all 64 bits carry over.
                           [&](TSizeField f) { ini.SetAsUInt64(aEntryName, quint64(options.*f)); }},
               key.Field);
}

// A first search starts where the user's own files are.
QString DefaultOf(const RHistoryKey& key) {
    // Only Paths and PathList have a null default, so only they get the home folder. It is taken
    // once, when RegisterHistorySettings adds the definitions.
    return key.Default ? QString::fromUtf8(key.Default) : QDir::homePath();
}

// For index 3 and key Paths this gives "Search-03.Paths", the name form the store's typed
// accessors take.
QString EntryName(quint8 aIndex, const RHistoryKey& key) {
    return HistorySectionName(aIndex) + QLatin1Char('.') + QLatin1String(key.Key);
}

// Writes every key including Timestamp, so a shifted entry keeps its own time; used only to move
// entries down.
void WriteEntry(quint8 aIndex, const RGrepOptions& aOptions) {
    for (const RHistoryKey& key : HistoryKeys)
        WriteKey(EntryName(aIndex, key), key, aOptions);
}

} // namespace

QString HistorySectionName(quint8 aIndex) {
    // Pads with zeros to two digits: 7 gives "Search-07" and 20 gives "Search-20".
    return QStringLiteral("Search-%1").arg(aIndex, 2, 10, QLatin1Char('0'));
}

void RegisterHistorySettings() {
    // Adds HistoryCount sections of every table key, 20 × 33 definitions, in one batch.
    InIniBatch([] {
        for (quint8 n = 1; n <= HistoryCount; ++n)
            for (const RHistoryKey& key : HistoryKeys)
                Ini().AddEntry(SettingDef(HistorySectionName(n), QLatin1String(key.Key), DefaultOf(key),
                                          QString::fromUtf8(key.Description)));
    });
}

void ReadHistoryEntry(quint8 aIndex, RGrepOptions& aOptions) {
    // An empty callback selects the throwing mode of ReadKey.
    ReadHistoryEntry(aIndex, aOptions, nullptr);
}

void ReadHistoryEntry(quint8 aIndex, RGrepOptions& aOptions, const TMalformedValueEvent& aOnMalformed) {
    InIniBatch([&] {
        for (const RHistoryKey& key : HistoryKeys)
            ReadKey(EntryName(aIndex, key), key, aOptions, aOnMalformed);
    });
}

void WriteHistoryEntry(quint8 aIndex, const RGrepOptions& aOptions) {
    InIniBatch([&] {
        // Without a match, entries 19 down to 1 move to 20 down to 2, and the old entry 20 is
        // overwritten.
        quint8 last = HistoryCount - 1;
        if (aIndex == 1) {
            // Entry 20 is never compared: it is dropped when no other entry matches.
            RGrepOptions entry;
            // Finds the first of entries 1 to 19 whose criteria equal the new ones. Only
            // SearchOptions are compared, not the time stamp or the lists.
            for (quint8 c = 1; c < HistoryCount; ++c) {
                ReadHistoryEntry(c, entry);
                if (entry.SearchOptions == aOptions.SearchOptions) {
                    // A match at entry c shifts only entries c-1 down to 1, so the match itself is
                    // overwritten. For example, a match at 5 moves 4..1 to 5..2, and a match at 1
                    // gives 0 and moves nothing.
                    last = c - 1;
                    break;
                }
            }
            // Runs bottom-up so each entry is copied before the one above overwrites it. With i at
            // 1 the decrement gives 0 and the condition ends the loop, so the quint8 never wraps.
            for (quint8 i = last; i >= 1; --i) {
                ReadHistoryEntry(i, entry);
                WriteEntry(quint8(i + 1), entry);
            }
        }
        // True when the search repeats entry 1; then only its time stamp and lists are rewritten
        // and its criteria stay.
        const bool sameAsNewest = aIndex == 1 && last == 0;
        // Index 0 writes into entry 1 without the shift above; indices 2 to 20 overwrite their
        // entry in place.
        const quint8 index = aIndex == 0 ? 1 : aIndex;
        // Written first and in every case, so even a repeated search gets a new time.
        Ini().SetAsDateTime(HistorySectionName(index) + QStringLiteral(".Timestamp"), aOptions.Timestamp);
        for (const RHistoryKey& key : HistoryKeys) {
            // Already written above.
            if (std::holds_alternative<TTimestampField>(key.Field)) continue;
            if (IsCriterion(key) && sameAsNewest) continue;
            WriteKey(EntryName(index, key), key, aOptions);
        }
    });
}

// Counts from entry 1 while the time stamp is non-zero and stops at the first free entry. With
// entries 1 to 3 used and 4 free it returns 3, and a used entry after a gap is not counted. With
// nothing used it still returns 1.
quint8 UsedHistoryCount() {
    quint8 used = 1;
    InIniBatch([&] {
        for (quint8 n = 1; n <= HistoryCount; ++n) {
            if (Ini().GetAsDateTime(HistorySectionName(n) + QStringLiteral(".Timestamp")) == 0) break;
            used = n;
        }
    });
    return used;
}

} // namespace Ostwerk
