/*
 * Turns the argument list into search criteria. Each criteria key is listed in a table that pairs
 * its name with a member pointer into RSearchOptions. The same tables serve both the check that
 * every key is known and the reading of the values, so a new criterion needs one table entry.
 * BuildSearchOptions first rejects unknown keys, then starts from a base (the defaults or a
 * history entry) and lets each given key override it. It then reads the attributes, bounds and
 * text detection, and finally settles the replace, preview and yes rules. On any failure it
 * returns false with a German message and leaves the output untouched.
 */
#include "cli/cli_options.h"

#include "cli/cli_export.h"

#include <QRegularExpression>

namespace Ostwerk {

namespace {

// Criteria keys by the kind of value they take; "counts", "rows", "print0" and "yes" belong to this
// program alone.
struct RTextKey {
    // Key is the argument name as the user types it; Field is the member it fills, written through
    // result.*Field.
    const char* Key;
    QString RSearchOptions::*Field;
};
struct RSwitchKey {
    const char* Key;
    bool RSearchOptions::*Field;
};
struct RDateKey {
    const char* Key;
    TDateTime RSearchOptions::*Field;
};
struct RSizeKey {
    const char* Key;
    qint64 RSearchOptions::*Field;
};

// A given text key replaces the base's text as a whole; nothing is appended.
constexpr RTextKey TextKeys[]{
    {"pathinclude", &RSearchOptions::PathIncludeMask}, {"pathexclude", &RSearchOptions::PathExcludeMask},
    {"fileinclude", &RSearchOptions::FileIncludeMask}, {"fileexclude", &RSearchOptions::FileExcludeMask},
    {"searchinclude", &RSearchOptions::SearchInclude}, {"searchexclude", &RSearchOptions::SearchExclude}};
constexpr RSwitchKey SwitchKeys[]{{"subdirs", &RSearchOptions::WithSubDirs},
                                  {"sensitiveinclude", &RSearchOptions::CaseSensitiveInclude},
                                  {"sensitiveexclude", &RSearchOptions::CaseSensitiveExclude},
                                  {"wholewordinclude", &RSearchOptions::WholeWordInclude},
                                  {"wholewordexclude", &RSearchOptions::WholeWordExclude}};
constexpr RDateKey DateKeys[]{{"datestartinclude", &RSearchOptions::DateStartInclude},
                              {"datestartexclude", &RSearchOptions::DateStartExclude},
                              {"dateendinclude", &RSearchOptions::DateEndInclude},
                              {"dateendexclude", &RSearchOptions::DateEndExclude}};
constexpr RSizeKey SizeKeys[]{{"sizemininclude", &RSearchOptions::MinSizeInclude},
                              {"sizeminexclude", &RSearchOptions::MinSizeExclude},
                              {"sizemaxinclude", &RSearchOptions::MaxSizeInclude},
                              {"sizemaxexclude", &RSearchOptions::MaxSizeExclude}};
// Keys read by their own code here or elsewhere in the program; listed only so that CheckKeys
// accepts them.
constexpr const char* OtherKeys[]{
    "paths", "attributinclude", "attributexclude", "replace",    "counts",   "rows",   "print0", "yes",
    "ini",   "history",         "historylist",     "detectutf8", "codepage", "preview"};

bool IsKnownKey(const QString& key) {
    // Built once, on the first call, from all the tables; export keys are asked of TCliExport
    // instead of being copied here.
    static const QStringList known = [] {
        QStringList list;
        for (const auto& k : TextKeys)
            list << QLatin1String(k.Key);
        for (const auto& k : SwitchKeys)
            list << QLatin1String(k.Key);
        for (const auto& k : DateKeys)
            list << QLatin1String(k.Key);
        for (const auto& k : SizeKeys)
            list << QLatin1String(k.Key);
        for (const char* k : OtherKeys)
            list << QLatin1String(k);
        return list;
    }();
    // QStringList::contains compares case-sensitively by default, so a key differing only in case
    // counts as unknown.
    return known.contains(key) || TCliExport::IsExportKey(key);
}

// Names separated by ";" or ",", blanks around them allowed. An unknown name is an error: left out,
// it would silently widen or narrow the search.
bool ReadAttributes(const TCmdLineList& args, const char* key, TFileAttributes& attributes, QString& error) {
    QString text;
    // A missing key leaves text empty, which yields an empty set and true.
    args.TryGetValue(QLatin1String(key), text);
    // The set is reset first, so a given key replaces the base's attributes rather than adding to
    // them.
    attributes = {};
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        // Skips parts that are only blanks, as in "a, ,b".
        if (name.isEmpty()) continue;
        // Each part is parsed on its own, so an empty result points at exactly this name.
        const TFileAttributes one = ParseAttributeNames(name, QStringLiteral(";"));
        if (one.IsEmpty()) {
            QStringList known;
            // The message lists every name from bit 0 to FileAttributeCount - 1.
            for (int bit = 0; bit < FileAttributeCount; ++bit)
                known << AttributeName(TFileAttribute(bit));
            error = QStringLiteral("Unbekanntes Attribut bei %1: \"%2\" (erlaubt: %3)")
                        .arg(QLatin1String(key), name, known.join(QStringLiteral(", ")));
            return false;
        }
        // Sets are joined by OR; a name given twice just sets its bit again.
        attributes = TFileAttributes(quint16(attributes.Bits() | one.Bits()));
    }
    return true;
}

// A bound that cannot be read must not silently mean "no bound": with a replacement that would
// rewrite every file.
bool ReadBounds(const TCmdLineList& args, RSearchOptions& result, QString& error) {
    QString text;
    for (const auto& k : DateKeys) {
        // Only keys that are present are touched; the others keep the base's bound.
        if (!args.TryGetValue(QLatin1String(k.Key), text)) continue;
        const std::optional<TDateTime> date = ParseDateValue(text);
        if (!date) {
            error = QStringLiteral("Ungültiges Datum bei %1: \"%2\" (erlaubt: ISO 8601 wie 2024-03-05 oder "
                                   "2024-03-05T14:30:00, das kurze Datum des Gebietsschemas, 0 oder leer für "
                                   "keine Grenze)")
                        .arg(QLatin1String(k.Key), text);
            return false;
        }
        // Written through the table's member pointer, so the four date keys share this one loop.
        result.*k.Field = *date;
    }
    for (const auto& k : SizeKeys) {
        if (!args.TryGetValue(QLatin1String(k.Key), text)) continue;
        const std::optional<quint64> bytes = ParseSizeValue(text);
        if (!bytes) {
            error =
                QStringLiteral("Ungültige Größe bei %1: \"%2\" (erlaubt: eine Anzahl Bytes aus Ziffern bis "
                               "18446744073709551615, 0 oder leer für keine Grenze)")
                    .arg(QLatin1String(k.Key), text);
            return false;
        }
        // Example: the largest allowed value 18446744073709551615 is stored as -1 in the signed
        // field.
        result.*k.Field = qint64(*bytes); // the search compares sizes unsigned, so all 64 bits carry over
    }
    return true;
}

// Detection is on unless switched off, also for a search from the history.
bool ReadDetection(const TCmdLineList& args, RTextDetection& detection, QString& error) {
    // The reset drops any detection taken from the base, so a history entry's code page never
    // carries over.
    detection = {};
    // Absent means on; present, CliSwitch decides, so a bare "detectutf8" is on as well.
    detection.DetectUTF8 =
        !args.ContainsKey(QStringLiteral("detectutf8")) || CliSwitch(args, QStringLiteral("detectutf8"));
    QString name;
    // Without "codepage" the default-constructed legacy code page stays.
    if (!args.TryGetValue(QStringLiteral("codepage"), name)) return true;
    // Looked up trimmed, but the message shows the name as typed.
    const TTextEncoding* legacy = LegacyCodePageByName(name.trimmed());
    if (!legacy) {
        error = QStringLiteral("Unbekannte Codepage bei codepage: \"%1\" (erlaubt: %2)")
                    .arg(name, LegacyCodePageNames().join(QStringLiteral(", ")));
        return false;
    }
    detection.LegacyCodePage = legacy;
    return true;
}

} // namespace

// Everything except the folder mask keeps RSearchOptions' own defaults; "*" lets every folder
// match.
RSearchOptions DefaultSearchOptions() {
    RSearchOptions options;
    options.PathIncludeMask = QStringLiteral("*");
    return options;
}

bool CheckKeys(const TCmdLineList& args, QString& error) {
    // Stops at the first unknown key in the order of Keys().
    for (const QString& key : args.Keys())
        if (!IsKnownKey(key)) {
            error = QStringLiteral("Unbekannte Option \"%1\"").arg(key);
            return false;
        }
    return true;
}

bool CliSwitch(const TCmdLineList& args, const QString& key) {
    QString text;
    // Absent is off.
    if (!args.TryGetValue(key, text)) return false;
    // A bare key, with no value, is on.
    if (text.isEmpty()) return true;
    // Starts false, so the result is false unless TryGetValue sets it.
    bool value = false;
    args.TryGetValue(key, value);
    return value;
}

bool BuildSearchOptions(const TCmdLineList& args, RSearchOptions& options, QString& error) {
    // Delegates with the plain defaults as the base.
    return BuildSearchOptions(args, DefaultSearchOptions(), options, error);
}

bool BuildSearchOptions(const TCmdLineList& args, const RSearchOptions& base, RSearchOptions& options,
                        QString& error) {
    // Checked before anything else, so a misspelt key fails even when the other keys are valid.
    if (!CheckKeys(args, error)) return false;
    // Works on a copy, so options and base may be one object, and options stays unchanged on every
    // failure.
    RSearchOptions result = base;
    // Quotes around one start folder belong to the list: they keep its "," and ";".
    if (QString paths; args.TryGetRawValue(QStringLiteral("paths"), paths)) result.Paths = paths;
    // Fails when neither the arguments nor the base give any start folder.
    if (SplitList(result.Paths).isEmpty()) {
        error = QStringLiteral("Es wurde kein Startverzeichnis angegeben (paths=...)");
        return false;
    }
    for (const auto& k : TextKeys)
        if (QString value; args.TryGetValue(QLatin1String(k.Key), value)) result.*k.Field = value;
    for (const auto& k : SwitchKeys)
        args.TryGetValue(QLatin1String(k.Key), result.*k.Field);
    // The reader runs only for a given key; otherwise the base's attributes stay.
    if (args.ContainsKey(QStringLiteral("attributinclude")) &&
        !ReadAttributes(args, "attributinclude", result.AttributesInclude, error))
        return false;
    if (args.ContainsKey(QStringLiteral("attributexclude")) &&
        !ReadAttributes(args, "attributexclude", result.AttributesExclude, error))
        return false;
    if (!ReadBounds(args, result, error)) return false;
    if (!ReadDetection(args, result.Detection, error)) return false;
    QString replace;
    // A "replace" without an include text is ignored rather than rejected.
    if (args.TryGetValue(QStringLiteral("replace"), replace) && result.IsSearchInclude()) {
        result.WithReplace = true;
        result.Replace = replace;
    }
    // Without an include text there is nothing to replace; with one, files are rewritten, so a
    // script has to confirm that on purpose, also when the replacement comes from the history.
    if (!result.IsSearchInclude()) result.WithReplace = false;
    // A preview writes nothing, so it needs no confirmation.
    const bool preview = CliSwitch(args, QStringLiteral("preview"));
    // Since WithReplace may come from the base, a history entry with a replacement can be
    // previewed without giving "replace" again.
    if (preview && !result.WithReplace) {
        error = QStringLiteral("Die Vorschau braucht einen Suchtext und eine Ersetzung (searchinclude=... "
                               "replace=...)");
        return false;
    }
    // Example: "searchinclude=a replace=b" fails here without "yes"; with "preview" it passes
    // without it.
    if (result.WithReplace && !preview && !CliSwitch(args, QStringLiteral("yes"))) {
        error = QStringLiteral("Das Ersetzen ändert Dateien und muss mit \"yes\" bestätigt werden");
        return false;
    }
    // The only write to options, reached only after every check has passed.
    options = std::move(result);
    return true;
}

} // namespace Ostwerk
