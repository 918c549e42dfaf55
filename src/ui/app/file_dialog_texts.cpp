/*
 * Builds the German texts and values that the file and folder dialogs need. These are filter lists
 * from a comma-separated type spec, a default suffix, window and button texts, encoding choices,
 * the overwrite question, start folders, and the text returned for the selected names. The
 * FileTypeList result feeds both FileTypeFilters and DefaultExtension. StartLocation and
 * FolderStart look at the file system to decide between a folder, a file and the fallback.
 */
#include "ui/app/file_dialog_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Ostwerk {

namespace {

QString Capitalized(const QString& word) {
    // Only the first character is upper-cased; for example, "auswählen" becomes "Auswählen".
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

QString StripEnclosing(const QString& text, QChar quote) {
    if (text.size() >= 2 && text.startsWith(quote) && text.endsWith(quote))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

QList<RFileType> FileTypeList(const QString& fileTypes) {
    QList<RFileType> types;
    for (const QString& piece : fileTypes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype bar = piece.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            types.append({piece.left(bar), piece.mid(bar + 1)});
            continue;
        }
        QString bare = piece;
        // Stars and dots are removed anywhere in the piece; for example, "*.Txt" gives
        // "TXT-Dateien" with "*.txt".
        bare.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        types.append({bare.toUpper() + QStringLiteral("-Dateien"), QStringLiteral("*.") + bare.toLower()});
    }
    types.append({QStringLiteral("Alle Dateien"), QStringLiteral("*.*")});
    return types;
}

QStringList FileTypeFilters(const QList<RFileType>& types) {
    QStringList filters;
    for (const RFileType& type : types) {
        // Qt separates the patterns of a filter by blanks.
        QString patterns = type.Mask;
        // For example, "*.htm;*.html" becomes "(*.htm *.html)"; simplified also collapses any
        // doubled blanks.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << type.Name + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return filters;
}

QString DefaultExtension(const QList<RFileType>& types) {
    if (types.isEmpty()) return {};
    // Only the first pattern of the first type counts: "*.htm;*.html" gives "htm", while "*.*"
    // leaves "*" and so gives no suffix.
    QString pattern = types.first().Mask.section(QLatin1Char(';'), 0, 0).trimmed();
    if (pattern.startsWith(QLatin1String("*."))) pattern.remove(0, 2);
    // A suffix that is itself a wildcard would be appended literally.
    if (pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'))) return {};
    return pattern;
}

RDialogTexts SelectFileTexts(TFileDialogKind kind, const QString& titlePrefix) {
    const QString noun =
        kind == TFileDialogKind::fdOpenMany ? QStringLiteral("Datei(en)") : QStringLiteral("Datei");
    const QString verb =
        kind == TFileDialogKind::fdSave ? QStringLiteral("speichern") : QStringLiteral("auswählen");
    const QString title = titlePrefix.isEmpty() ? noun : titlePrefix + QLatin1Char('-') + noun;
    return {title + QLatin1Char(' ') + verb, QStringLiteral("Datei&name:"),
            QLatin1Char('&') + Capitalized(verb)};
}

RDialogTexts SelectFolderTexts(bool multiple, const QString& titlePrefix, const QString& verb) {
    const QString word = verb.isEmpty() ? QStringLiteral("auswählen") : verb;
    const QString noun = multiple ? QStringLiteral("Verzeichnisse") : QStringLiteral("Verzeichnis");
    const QString title = titlePrefix.isEmpty() ? noun : titlePrefix + QLatin1Char('-') + noun;
    return {title + QLatin1Char(' ') + word, noun, QLatin1Char('&') + Capitalized(word)};
}

QList<REncodingItem> EncodingItems(TEncodingTypes types, TEncodingType defaultType) {
    QList<REncodingItem> items;
    // The loop runs over every ordinal, so the items come out in ordinal order. Id keeps the
    // ordinal so a chosen item can be mapped back to its type.
    for (int ordinal = 0; ordinal < EncodingTypeCount; ++ordinal) {
        const auto type = TEncodingType(ordinal);
        if (!types.Contains(type)) continue;
        QString text = EncodingTypeName(type);
        if (type == TEncodingType::etANSI)
            text += QStringLiteral(" (") + TTextEncoding::SystemAnsi().MimeName + QLatin1Char(')');
        if (type == defaultType) text += QStringLiteral(" *");
        items.append({ordinal, text});
    }
    return items;
}

QString OverwriteQuestion(const QString& fileName) {
    return QLatin1Char('"') + QFileInfo(fileName).fileName() +
           QStringLiteral("\" ist bereits vorhanden.\r\nMöchten Sie die Datei ersetzen?");
}

QString OverwriteCaption() {
    return QStringLiteral("Speichern bestätigen");
}

RStartLocation StartLocation(const QString& fileName, const QString& desktopFolder) {
    const QFileInfo info(fileName);
    // The folder test comes first so that an existing folder is not handled as a file. cleanPath
    // drops a trailing separator, so fileName yields the last component.
    if (!fileName.isEmpty() && info.isDir()) {
        const QString folder = QDir::cleanPath(info.absoluteFilePath());
        return {folder, QFileInfo(folder).fileName()};
    }
    if (!fileName.isEmpty() && info.exists()) return {info.absolutePath(), info.fileName()};
    // A name that is empty or does not exist falls back to the desktop folder but keeps its name
    // part, so the dialog still has it to select.
    return {desktopFolder, info.fileName()};
}

QString FolderStart(const QString& folders, const QString& fallback) {
    // The whole text is tried as one folder first, so a folder whose name contains ";" or ","
    // still works.
    if (!folders.isEmpty() && QFileInfo(folders).isDir()) return folders;
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    for (const QString& piece : folders.split(separators, Qt::SkipEmptyParts)) {
        const QString folder = piece.trimmed();
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    }
    return fallback;
}

QString DequotedName(const QString& name) {
    // The order matters: "'a'" (double quotes outside) loses only its double quotes and stays 'a',
    // while '"a"' loses both pairs.
    return StripEnclosing(StripEnclosing(name.trimmed(), QLatin1Char('\'')), QLatin1Char('"')).trimmed();
}

QString SelectedFilesText(const QStringList& files) {
    // A single name is dequoted and never quoted, even when it holds blanks. With several names,
    // each is kept as it stands and only wrapped in quotes when it has a blank.
    if (files.size() == 1) return DequotedName(files.first());
    QStringList names;
    for (const QString& file : files)
        names << (file.contains(QLatin1Char(' ')) ? QLatin1Char('"') + file + QLatin1Char('"') : file);
    return names.join(QLatin1Char(','));
}

QString SelectedFoldersText(const QStringList& folders) {
    QStringList names;
    for (const QString& folder : folders)
        names << DequotedName(folder);
    return names.join(QLatin1Char(','));
}

} // namespace Ostwerk
