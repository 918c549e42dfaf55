#include "settings/settings_migration.h"

#include "base/date_time.h"
#include "base/errors.h"
#include "platform/file_utils.h"
#include "settings/ini_values.h"
#include "settings/search_history.h"
#include "settings/settings_defs.h"

#include <QDateTime>
#include <QFileInfo>

namespace Ostwerk {

namespace {

const QString General = QStringLiteral("General");
const QString ResultForm = QStringLiteral("Result-Form");

// Old keys and sections are no definitions of the table: they are reached by ad-hoc definitions.
RIniDef UserDef(const QString& aSection, const QString& aKey = {}) {
    return RIniDef::Create({TSectionType::idMachine, TSectionType::idUser}, aSection, aKey, {}, false, false, {}, 0);
}

// The layout before the per-user sections: the bare section name.
RIniDef UnscopedDef(const QString& aSection, const QString& aKey = {}) {
    return RIniDef::Create({}, aSection, aKey, {}, false, false, {}, 0);
}

// Old files may hold anything; a text that is no Boolean must not stop the start.
bool IsTrue(const QString& aText) {
    try {
        return IniTextToBoolean(aText);
    } catch (const EConvertError&) {
        return false;
    }
}

// Moves a non-empty old key of "Result-Form" to its new entry and drops the old key.
void MoveResultFormKey(TIni& ini, const QString& aOldKey, const QString& aNewKey) {
    const RIniDef old = UserDef(ResultForm, aOldKey);
    const QString text = ini.GetString(old);
    if (!text.isEmpty()) ini.SetAsString(ResultForm + QLatin1Char('.') + aNewKey, text);
    ini.DeleteKey(old);
}

// The raw value of a name=value line list, empty when the name is missing (names ignore case).
QString ValueOf(const QStringList& aLines, const QString& aName) {
    for (const QString& line : aLines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(aName, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
    }
    return {};
}

struct RRenamedKey {
    const char* OldName;
    const char* NewName;
};

// Appends the named keys of an old section to aLines under their new names, then deletes it.
void TakeKeys(TIni& ini, const QString& aSection, std::initializer_list<RRenamedKey> aKeys, QStringList& aLines) {
    const RIniDef section = UserDef(aSection);
    const QStringList old = ini.GetSection(section);
    for (const RRenamedKey& key : aKeys)
        aLines.append(QLatin1String(key.NewName) + QLatin1Char('=') + ValueOf(old, QLatin1String(key.OldName)));
    ini.DeleteSection(section);
}

// The four criteria sections of old versions become history entry 1.
void FoldOldCriteriaIntoHistory(TIni& ini) {
    const RIniDef pathsSearch = UserDef(QStringLiteral("Paths-Search"));
    QStringList lines = ini.GetSection(pathsSearch);
    ini.DeleteSection(pathsSearch);
    TakeKeys(ini, QStringLiteral("File-Search"),
             {{"FileExcludeMask", "FileExcludeMask"},
              {"FileExcludeMaskList", "FileExcludeMaskList"},
              {"FileIncludeMask", "FileIncludeMask"},
              {"FileIncludeMaskList", "FileIncludeMaskList"},
              {"Attributes", "AttributesInclude"},
              {"DateStart", "DateStartInclude"},
              {"DateEnd", "DateEndInclude"},
              {"MinSize", "MinSizeInclude"},
              {"MaxSize", "MaxSizeInclude"}},
             lines);
    TakeKeys(ini, QStringLiteral("Content-Search"),
             {{"Search", "SearchInclude"},
              {"SearchList", "SearchIncludeList"},
              {"CaseSensitive", "CaseSensitiveInclude"},
              {"WholeWord", "WholeWordInclude"}},
             lines);
    const RIniDef contentReplace = UserDef(QStringLiteral("Content-Replace"));
    lines += ini.GetSection(contentReplace);
    ini.DeleteSection(contentReplace);

    // Entry 20 is only the vehicle that turns the raw lines into a typed entry.
    const RIniDef lastEntry = UserDef(HistorySectionName(HistoryCount));
    ini.SetSection(lastEntry, lines, false);
    RGrepOptions entry;
    ReadHistoryEntry(HistoryCount, entry);
    // The old sections kept no time: the file's last change is the best guess of the last search.
    const IIniProviderPtr provider = ini.Provider(0);
    entry.Timestamp = DateTimeFromQDateTime(QFileInfo(provider->ConnectionString()).lastModified());
    WriteHistoryEntry(0, entry);

    RGrepOptions previous;
    ReadHistoryEntry(HistoryCount - 1, previous);
    ini.DeleteSection(lastEntry);
    WriteHistoryEntry(HistoryCount, previous);
}

bool Migrate(TIni& ini, const QString& aRunningVersion) {
    const QString stored = ini.GetAsString(QStringLiteral("General.Version"));
    if (CompareVersions(stored, aRunningVersion) > 0) return false;

    if (CompareVersions(stored, QStringLiteral("3.1.5")) <= 0) {
        ini.DeleteKey(UserDef(General, QStringLiteral("Version")));
        const RIniDef banner = UnscopedDef(General, QStringLiteral("Banner"));
        if (IsTrue(ini.GetString(banner))) ini.SetString(banner, QStringLiteral("True"), true);
        const QString autoUpdateCheck = QStringLiteral("General.AutoUpdateCheck");
        if (IsTrue(ini.GetAsString(autoUpdateCheck))) ini.SetAsString(autoUpdateCheck, QStringLiteral("True"));
    }
    if (CompareVersions(stored, QStringLiteral("3.1.6")) < 0) {
        MoveResultFormKey(ini, QStringLiteral("Filter-Texts"), QStringLiteral("FilterList"));
        MoveResultFormKey(ini, QStringLiteral("Search-Texts"), QStringLiteral("SearchList"));
        if (ini.isSection(UserDef(QStringLiteral("Paths-Search")))) FoldOldCriteriaIntoHistory(ini);
    }
    if (CompareVersions(stored, QStringLiteral("3.1.7")) < 0)
        ini.DeleteKey(UserDef(ResultForm, QStringLiteral("Invisible-Columns")));
    if (stored.isEmpty()) ini.DeleteSection(UnscopedDef(General));
    ini.SetAsString(QStringLiteral("General.Version"), aRunningVersion);
    return true;
}

} // namespace

bool MigrateSettings(const QString& aRunningVersion) {
    bool result = false;
    InIniBatch([&] { result = Migrate(Ini(), aRunningVersion); });
    return result;
}

bool MigrateSettings() {
    return MigrateSettings(ProgramFileVersion());
}

} // namespace Ostwerk
