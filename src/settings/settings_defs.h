#pragma once
// The program's own settings on top of the store: the single store, the table of every setting
// with its default, and the typed accessors the windows and the exports call.
//
// Every definition is stored per domain and user (<domain>/<user>/General ...) and writes its
// default when the key is missing, so a first start fills the settings file with every key.
#include "engine/text_encoding.h"
#include "settings/form_geometry.h"
#include "settings/ini.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Ostwerk {

// The process-wide store, created on first use with the settings file as provider 0 and freed
// at program end, which commits pending changes.
TIni& Ini();

// The number of history entries; also the drop-down length and the list limit of other windows.
inline constexpr quint8 HistoryCount = 20;

// The three views of the result window.
enum class TViewType : quint8 { vtList, vtFlat, vtTree };
inline constexpr int ViewTypeCount = 3;
// "List", "Flat", "Tree": the view's name in setting keys.
QString ViewTypeName(TViewType aViewType);

// The export kinds that keep their last file name: "TXT", "CSV_Tabulator", "CSV_Colon",
// "CSV_SemiColon", "HTML", "RTF", "XML", "JSON".
const QStringList& ExportKinds();

// A definition of this program: per domain and user, default written when missing, provider 0.
RIniDef SettingDef(const QString& aSection, const QString& aKey, const QString& aDefault,
                   const QString& aDescription);

// Runs action inside one batch of the store, so many reads and writes load and save once; the
// batch is closed also when action throws.
void InIniBatch(const std::function<void()>& action);

// Adds every definition except the export encodings, in one batch.
void RegisterSettings();

// The definition of an entry name; throws "INI-Eintrag nicht eingerichtet!" when there is none.
RIniDef GetIniDef(const QString& aEntryName);

// How files without byte order mark are read ("General.DetectUTF8", "General.LegacyCodePage").
RTextDetection GetTextDetection();

bool GetAutoUpdateCheck();
void SetAutoUpdateCheck(bool aValue);
bool GetExportWithHeader();
void SetExportWithHeader(bool aValue);
bool GetExportCheckFilter();
void SetExportCheckFilter(bool aValue);
bool GetExportCheckSelection();
void SetExportCheckSelection(bool aValue);
bool GetExportCheckColumns();
void SetExportCheckColumns(bool aValue);
bool GetExportUseFieldnames();
void SetExportUseFieldnames(bool aValue);

// The result search box's recent filter and search texts.
QString GetResultFilterList();
void SetResultFilterList(const QString& aValue);
QString GetResultSearchList();
void SetResultSearchList(const QString& aValue);

// The hidden columns of a view, kept apart for searches without and with include text.
QString GetInvisibleColumns(TViewType aViewType, bool aWithoutSearchText);
void SetInvisibleColumns(TViewType aViewType, bool aWithoutSearchText, const QString& aValue);

// A stored ordinal beyond the last view reads as vtList.
TViewType GetViewType();
void SetViewType(TViewType aValue);

// The last file name of an export kind.
QString GetExportFileName(const QString& aKind);
void SetExportFileName(const QString& aKind, const QString& aFileName);

// The last encoding of an export kind. Without aCreate a kind whose encoding is not defined yet
// gives aDefault and writes nothing; with it the definition is added and its default written.
// A stored name that is no encoding name gives aDefault.
TEncodingType GetExportEncoding(const QString& aKind, TEncodingType aDefault, bool aCreate);
// The kind's encoding must be defined (GetExportEncoding with aCreate).
void SetExportEncoding(const QString& aKind, TEncodingType aValue);

// Restores a window's geometry; a window stored minimized comes back normal.
bool LoadFormSize(RFormGeometry& aForm, const RScreenAreas& aScreens);
void SaveFormSize(const RFormGeometry& aForm, bool withPosition, const QRect& aDesktop);

// The settings file's name.
QString IniFileName();
// Opens the settings file with the desktop's program for it; the error text, empty on success.
// The opener is the shell's OpenFile, passed in because the store does not link the window layer.
QString OpenIniFile(const std::function<QString(const QString&)>& aOpenFile);

} // namespace Ostwerk
