/*
 * Checks the main window's inputs before a search. Path and mask lists are split by SplitList and
 * each piece is checked for control characters and forbidden ones, while mask syntax is checked by
 * building the search's own mask objects and catching their error. Folder existence and the size
 * range are checked separately, and the message constants are the texts shown at the failing
 * field.
 */
#include "ui/main/input_checks.h"

#include "app/home_path.h"
#include "base/errors.h"
#include "engine/file_filter.h"
#include "engine/mask.h"
#include "engine/search_types.h"

#include <QFileInfo>

namespace Ostwerk {

const QString EmptyPathText = QStringLiteral("Der Pfad darf nicht leer sein!");
const QString InvalidPathText =
    QStringLiteral("Ein Pfad darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > | * ?");
const QString EmptyIncludeMaskText = QStringLiteral("Eine Include-Maske darf nicht leer sein!");
const QString InvalidPathMaskText =
    QStringLiteral("Eine Pfadmaske darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > |");
const QString InvalidFileMaskText =
    QStringLiteral("Eine Dateimaske darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > |");
const QString MinAboveMaxText =
    QStringLiteral("Die Mindestgröße darf nicht größer als die Maximalgröße sein!");

namespace {

template <typename TCompiled> QString CompilerError(const QString& text) {
    try {
        // Building the compiled list is the whole check; the object is discarded, only
        // EFyndraError becomes a message, and other exceptions pass on to the caller.
        TCompiled compiled(text);
    } catch (const EFyndraError& error) {
        return error.Message();
    }
    return {};
}

bool HasNoneOf(const QString& text, QStringView forbidden) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || forbidden.contains(c)) return false;
    return true;
}

bool AllPiecesValid(const QString& text, QStringView forbidden) {
    for (const QString& piece : SplitList(text))
        if (!HasNoneOf(piece, forbidden)) return false;
    return true;
}

} // namespace

bool IsValidPathList(const QString& text) {
    // A list that splits into no pieces is refused here, whereas an empty mask list is valid.
    return !SplitList(text).isEmpty() && AllPiecesValid(text, u"\"<>|*?");
}

bool IsValidMaskList(const QString& text) {
    // Mask pieces may hold * and ?, but no slash, backslash or colon.
    return AllPiecesValid(text, u"\"/:<>\\|");
}

QString PathMaskError(const QString& text) {
    return CompilerError<TMaskList>(text);
}

QString FileMaskError(const QString& text) {
    return CompilerError<TFileMaskList>(text);
}

QString MissingStartFolder(const QString& paths) {
    for (const QString& folder : SplitList(ExpandHomeInPathList(paths)))
        if (!QFileInfo(folder).isDir()) return folder;
    return {};
}

QString MissingFolderText(const QString& folder) {
    return QStringLiteral("Das Verzeichnis \"%1\" existiert nicht!").arg(folder);
}

bool IsSizeRangeEmpty(quint64 minSize, quint64 maxSize) {
    // Zero on either side means no limit, so min 100 with max 0 is not empty, while min 100 with
    // max 50 is.
    return minSize != 0 && maxSize != 0 && minSize > maxSize;
}

} // namespace Ostwerk
