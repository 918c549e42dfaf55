/*
 * Defines the program's settings and reaches them through one shared store. RegisterSettings adds
 * every definition through SettingDef, so all share one scope and default behaviour. The typed
 * accessors address entries by "Section.Key" names that Entry builds from the same section
 * constants. GetExportEncoding is the only accessor that adds a definition on demand, because
 * export encodings are not in the registered table. InIniBatch wraps many calls in one
 * BeginUpdate/EndUpdate pair and is shared with the history and migration code.
 */
#include "settings/settings_defs.h"

#include "base/errors.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/search_history.h"

#include <memory>

namespace Ostwerk {

namespace {

// Section names of the registered definitions; the accessors build entry names from the same
// constants, so both sides agree.
const QString General = QStringLiteral("General");
const QString ResultForm = QStringLiteral("Result-Form");
const QString ResultExport = QStringLiteral("Result-Export");
// Appended to an export kind to name its encoding key, for example "CSV_Colon-Encoding".
const QString EncodingSuffix = QStringLiteral("-Encoding");

// Joins section and key with a dot: General and Version give "General.Version".
QString Entry(const QString& aSection, const QString& aKey) {
    return aSection + QLatin1Char('.') + aKey;
}

// "Alt. Name", "Erstelldatum" and "Zugriffsdatum" start hidden: they rarely help in a first look.
const QString DefaultInvisibleColumns = QStringLiteral("1,5,7");

// vtFlat gives "Invisible-SearchColumns-Flat" with aWithoutSearchText true and
// "Invisible-SearchTextColumns-Flat" with it false.
QString ColumnsKey(TViewType aViewType, bool aWithoutSearchText) {
    return (aWithoutSearchText ? QStringLiteral("Invisible-SearchColumns-")
                               : QStringLiteral("Invisible-SearchTextColumns-")) +
           ViewTypeName(aViewType);
}

// One row for AddAll: key, default and description as UTF-8 literals, converted when the
// definition is added.
struct RDefText {
    const char* Key;
    const char* Default;
    const char* Description; // UTF-8
};

// Adds one definition per row to aSection, in the given order.
void AddAll(const QString& aSection, std::initializer_list<RDefText> aDefs) {
    for (const RDefText& d : aDefs)
        Ini().AddEntry(SettingDef(aSection, QString::fromUtf8(d.Key), QString::fromUtf8(d.Default),
                                  QString::fromUtf8(d.Description)));
}

} // namespace

TIni& Ini() {
    // A function-local static: it is built once, on the first call, and every later call shares
    // it.
    static TIni ini(
        std::make_shared<TIniMemFileProvider>(TPathOpt::ipProgramData, QStringLiteral("Fyndra V.3")));
    return ini;
}

QString ViewTypeName(TViewType aViewType) {
    switch (aViewType) {
    case TViewType::vtList:
        return QStringLiteral("List");
    case TViewType::vtFlat:
        return QStringLiteral("Flat");
    case TViewType::vtTree:
        return QStringLiteral("Tree");
    }
    // Covers a value cast into TViewType outside its three enumerators, which gets an empty name.
    return {};
}

const QStringList& ExportKinds() {
    // Built once on first call; RegisterSettings adds one file-name definition per kind, in this
    // order.
    static const QStringList kinds{QStringLiteral("TXT"),       QStringLiteral("CSV_Tabulator"),
                                   QStringLiteral("CSV_Colon"), QStringLiteral("CSV_SemiColon"),
                                   QStringLiteral("HTML"),      QStringLiteral("RTF"),
                                   QStringLiteral("XML"),       QStringLiteral("JSON")};
    return kinds;
}

RIniDef SettingDef(const QString& aSection, const QString& aKey, const QString& aDefault,
                   const QString& aDescription) {
    // The one place that fixes scope and flags; registration, the history table and
    // GetExportEncoding all build their definitions here.
    return RIniDef::Create({TSectionType::idMachine, TSectionType::idUser}, aSection, aKey, aDefault, false,
                           true, aDescription, 0);
}

void InIniBatch(const std::function<void()>& action) {
    TIni& ini = Ini();
    // Every BeginUpdate is matched by exactly one EndUpdate, on the normal path and on the
    // throwing path.
    ini.BeginUpdate();
    try {
        action();
    } catch (...) {
        // The error that ended the action is the one to report.
        try {
            // A failure while closing is swallowed so it cannot replace the action's exception.
            ini.EndUpdate();
        } catch (...) {
        }
        // Rethrows the action's exception with its original type.
        throw;
    }
    // On success, a failure to close reaches the caller.
    ini.EndUpdate();
}

void RegisterSettings() {
    // Order: General, the history sections, the hidden-column keys, the other Result-Form keys,
    // then Result-Export with one file-name key per export kind, whose default is empty.
    InIniBatch([] {
        AddAll(General,
               {{"Version", "", "letzte ausgeführte Version der Anwendung"},
                {"Style", "<Standard>", "Style der Anwendung"},
                {"Banner", "True", "Anzeige des Info-Banners bei Programmstart"},
                {"AutoUpdateCheck", "True", "Automatische Prüfung auf Updates"},
                {"DetectUTF8", "True", "Dateien ohne BOM als UTF-8 lesen, wenn sie gültiges UTF-8 sind"},
                {"LegacyCodePage", "Windows-1252",
                 "Codepage für Dateien ohne BOM, die kein UTF-8 sind (Windows-1252, ISO-8859-1, "
                 "ISO-8859-15)"}});
        RegisterHistorySettings();
        // 3 views × 2 search kinds give six column keys, all with DefaultInvisibleColumns as
        // default.
        for (int v = 0; v < ViewTypeCount; ++v)
            for (bool withoutSearchText : {true, false})
                Ini().AddEntry(SettingDef(
                    ResultForm, ColumnsKey(TViewType(v), withoutSearchText), DefaultInvisibleColumns,
                    withoutSearchText ? QStringLiteral("ausgeblendete Spalten bei Suche ohne Suchtext")
                                      : QStringLiteral("ausgeblendete Spalten bei Suche mit Suchtext")));
        AddAll(ResultForm, {{"FilterList", "", "zuletzt verwendete Filtertexte"},
                            {"SearchList", "", "zuletzt verwendete Suchtexte"},
                            {"ViewType", "0", "Anzeigetyp der Ergebnisliste"}});
        AddAll(ResultExport,
               {{"WithHeader", "True", "beim Export auch Kopfdaten ausgeben"},
                {"CheckFilter", "True", "beim Export aktiven Listen-Filter beachten"},
                {"CheckSelection", "False", "beim Export aktive Listen-Selektion beachten"},
                {"CheckColumns", "True", "beim Export aktive Listen-Spalten beachten"},
                {"UseFieldnames", "True", "beim Export die Feldnamen anstelle der Spaltentitel verwenden"}});
        for (const QString& kind : ExportKinds())
            Ini().AddEntry(SettingDef(ResultExport, kind, {}, QStringLiteral("letzter Export-Dateiname")));
    });
}

RTextDetection GetTextDetection() {
    // Starts from RTextDetection's own defaults and replaces each field only when its stored value
    // can be used.
    RTextDetection detection;
    try {
        detection.DetectUTF8 = Ini().GetAsBoolean(Entry(General, QStringLiteral("DetectUTF8")));
    } catch (const EConvertError&) {
        detection.DetectUTF8 = true; // a damaged value keeps the default
    }
    // An unknown name keeps the default code page.
    if (const TTextEncoding* legacy =
            LegacyCodePageByName(Ini().GetAsString(Entry(General, QStringLiteral("LegacyCodePage")))))
        detection.LegacyCodePage = legacy;
    return detection;
}

RIniDef GetIniDef(const QString& aEntryName) {
    return Ini().GetAsEntry(aEntryName);
}

// Each getter and setter pair below reads or writes one fixed entry, such as
// "Result-Export.WithHeader".
bool GetAutoUpdateCheck() {
    return Ini().GetAsBoolean(Entry(General, QStringLiteral("AutoUpdateCheck")));
}
void SetAutoUpdateCheck(bool aValue) {
    Ini().SetAsBoolean(Entry(General, QStringLiteral("AutoUpdateCheck")), aValue);
}
bool GetExportWithHeader() {
    return Ini().GetAsBoolean(Entry(ResultExport, QStringLiteral("WithHeader")));
}
void SetExportWithHeader(bool aValue) {
    Ini().SetAsBoolean(Entry(ResultExport, QStringLiteral("WithHeader")), aValue);
}
bool GetExportCheckFilter() {
    return Ini().GetAsBoolean(Entry(ResultExport, QStringLiteral("CheckFilter")));
}
void SetExportCheckFilter(bool aValue) {
    Ini().SetAsBoolean(Entry(ResultExport, QStringLiteral("CheckFilter")), aValue);
}
bool GetExportCheckSelection() {
    return Ini().GetAsBoolean(Entry(ResultExport, QStringLiteral("CheckSelection")));
}
void SetExportCheckSelection(bool aValue) {
    Ini().SetAsBoolean(Entry(ResultExport, QStringLiteral("CheckSelection")), aValue);
}
bool GetExportCheckColumns() {
    return Ini().GetAsBoolean(Entry(ResultExport, QStringLiteral("CheckColumns")));
}
void SetExportCheckColumns(bool aValue) {
    Ini().SetAsBoolean(Entry(ResultExport, QStringLiteral("CheckColumns")), aValue);
}
bool GetExportUseFieldnames() {
    return Ini().GetAsBoolean(Entry(ResultExport, QStringLiteral("UseFieldnames")));
}
void SetExportUseFieldnames(bool aValue) {
    Ini().SetAsBoolean(Entry(ResultExport, QStringLiteral("UseFieldnames")), aValue);
}

QString GetResultFilterList() {
    return Ini().GetAsString(Entry(ResultForm, QStringLiteral("FilterList")));
}
void SetResultFilterList(const QString& aValue) {
    Ini().SetAsString(Entry(ResultForm, QStringLiteral("FilterList")), aValue);
}
QString GetResultSearchList() {
    return Ini().GetAsString(Entry(ResultForm, QStringLiteral("SearchList")));
}
void SetResultSearchList(const QString& aValue) {
    Ini().SetAsString(Entry(ResultForm, QStringLiteral("SearchList")), aValue);
}

QString GetInvisibleColumns(TViewType aViewType, bool aWithoutSearchText) {
    // ColumnsKey selects one of the six registered entries, one per view and search kind.
    return Ini().GetAsString(Entry(ResultForm, ColumnsKey(aViewType, aWithoutSearchText)));
}

void SetInvisibleColumns(TViewType aViewType, bool aWithoutSearchText, const QString& aValue) {
    Ini().SetAsString(Entry(ResultForm, ColumnsKey(aViewType, aWithoutSearchText)), aValue);
}

TViewType GetViewType() {
    const quint8 ordinal = Ini().GetAsByte(Entry(ResultForm, QStringLiteral("ViewType")));
    // A stored 2 gives vtTree; 3 or more gives vtList, so no stored number becomes a value outside
    // the enum.
    return ordinal < ViewTypeCount ? TViewType(ordinal) : TViewType::vtList;
}

void SetViewType(TViewType aValue) {
    // Stored as the enumerator's ordinal, 0 to 2, which GetViewType reads back.
    Ini().SetAsByte(Entry(ResultForm, QStringLiteral("ViewType")), quint8(aValue));
}

QString GetExportFileName(const QString& aKind) {
    // Only the kinds in ExportKinds have a registered file-name definition.
    return Ini().GetAsString(Entry(ResultExport, aKind));
}

void SetExportFileName(const QString& aKind, const QString& aFileName) {
    Ini().SetAsString(Entry(ResultExport, aKind), aFileName);
}

TEncodingType GetExportEncoding(const QString& aKind, TEncodingType aDefault, bool aCreate) {
    // For kind CSV_Colon this is "Result-Export.CSV_Colon-Encoding".
    const QString entryName = Entry(ResultExport, aKind + EncodingSuffix);
    // The first call with aCreate adds the definition, with aDefault's name as its default.
    if (!Ini().isEntry(entryName)) {
        if (!aCreate) return aDefault;
        Ini().AddEntry(SettingDef(ResultExport, aKind + EncodingSuffix, EncodingTypeName(aDefault),
                                  QStringLiteral("letzte Zeichenkodierung für diesen Export")));
    }
    TEncodingType result = aDefault;
    // EncodingTypeByName fills result on success; a failed lookup returns aDefault rather than
    // whatever result holds.
    return EncodingTypeByName(Ini().GetAsString(entryName), result) ? result : aDefault;
}

void SetExportEncoding(const QString& aKind, TEncodingType aValue) {
    Ini().SetAsString(Entry(ResultExport, aKind + EncodingSuffix), EncodingTypeName(aValue));
}

bool LoadFormSize(RFormGeometry& aForm, const RScreenAreas& aScreens) {
    // The geometry comes from provider 0. The minimized state is replaced whatever the return
    // value says, so a window never reopens minimized.
    const bool loaded = Ini().LoadFormSizeFromIni(aForm, aScreens, 0);
    if (aForm.State == TWindowState::wsMinimized) aForm.State = TWindowState::wsNormal;
    return loaded;
}

void SaveFormSize(const RFormGeometry& aForm, bool withPosition, const QRect& aDesktop) {
    Ini().SaveFormSizeToIni(aForm, withPosition, aDesktop, 0);
}

QString IniFileName() {
    // Provider 0's connection string is the file's path; without a provider the name is empty.
    const IIniProviderPtr provider = Ini().Provider(0);
    return provider ? provider->ConnectionString() : QString();
}

QString OpenIniFile(const std::function<QString(const QString&)>& aOpenFile) {
    // Passes the current settings file name to the opener and returns the opener's own result.
    return aOpenFile(IniFileName());
}

} // namespace Ostwerk
