#include "ui/main/input_checks.h"

#include "engine/search_types.h"

namespace Ostwerk {

const QString EmptyPathText = QStringLiteral("Der Pfad darf nicht leer sein!");
const QString InvalidPathText =
    QStringLiteral("Ein Pfad darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > | * ?");
const QString EmptyIncludeMaskText = QStringLiteral("Eine Include-Maske darf nicht leer sein!");
const QString InvalidPathMaskText =
    QStringLiteral("Eine Pfadmaske darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > |");
const QString InvalidFileMaskText =
    QStringLiteral("Eine Dateimaske darf keines der folgenden Zeichen enthalten: \r\n      \\ / : \" < > |");

namespace {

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
    return !SplitList(text).isEmpty() && AllPiecesValid(text, u"\"<>|*?");
}

bool IsValidMaskList(const QString& text) {
    return AllPiecesValid(text, u"\"/:<>\\|");
}

} // namespace Ostwerk
