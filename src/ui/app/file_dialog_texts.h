#pragma once
// What the file and folder dialogs show and deliver, apart from the dialogs themselves.
#include "engine/text_encoding.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Ostwerk {

enum class TFileDialogKind { fdOpen = 0, fdOpenMany = 1, fdSave = 2 };

struct RFileType {
    QString Name;
    QString Mask; // patterns separated by ";"
    bool operator==(const RFileType&) const = default;
};

// The list is split at ","; "txt" gives "TXT-Dateien" with "*.txt", "Name|Mask" is taken as it is;
// "Alle Dateien" with "*.*" always comes last.
QList<RFileType> FileTypeList(const QString& fileTypes);
// The filters of a file dialog: "TXT-Dateien (*.txt)".
QStringList FileTypeFilters(const QList<RFileType>& types);
// The first type's first pattern without "*."; empty when there is no given type or the rest is a
// wildcard.
QString DefaultExtension(const QList<RFileType>& types);

struct RDialogTexts {
    QString Title;
    QString NameLabel;
    QString OkButton;
};
// "Datei auswählen", "Datei(en) auswählen", "Datei speichern", with the prefix: "Export-Datei speichern".
RDialogTexts SelectFileTexts(TFileDialogKind kind, const QString& titlePrefix);
// "Verzeichnis auswählen", "Durchsuchen-Verzeichnisse hinzufügen"; the verb defaults to "auswählen".
RDialogTexts SelectFolderTexts(bool multiple, const QString& titlePrefix, const QString& verb);

struct REncodingItem {
    int Id; // the ordinal of the encoding
    QString Text;
    bool operator==(const REncodingItem&) const = default;
};
// One item per offered encoding in ordinal order; ANSI names its code page, the default gets " *".
QList<REncodingItem> EncodingItems(TEncodingTypes types, TEncodingType defaultType);

// The question before an existing file is replaced.
QString OverwriteQuestion(const QString& fileName);
// "Speichern bestätigen"
QString OverwriteCaption();

struct RStartLocation {
    QString Folder;
    QString Name;
    bool operator==(const RStartLocation&) const = default;
};
// An existing file: its folder and name; an existing folder: itself and its last component;
// otherwise the desktop folder and the name part.
RStartLocation StartLocation(const QString& fileName, const QString& desktopFolder);
// The folder a folder dialog opens at: the text when it is a folder, else the first folder of the
// list it holds, else the fallback.
QString FolderStart(const QString& folders, const QString& fallback);

// Trimmed, stripped of enclosing single quotes, then of enclosing double quotes, trimmed again.
QString DequotedName(const QString& name);
// One name dequoted; several joined by "," with the names that hold blanks in double quotes.
QString SelectedFilesText(const QStringList& files);
// Each folder dequoted, joined by ",".
QString SelectedFoldersText(const QStringList& folders);

} // namespace Ostwerk
