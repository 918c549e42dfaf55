#pragma once
// Window styles: Qt's built-in styles and style sheets loaded from "*.vsf" files. The functions keep
// only the loaded sheets and the active name; the style setting itself is the caller's business.
#include "base/errors.h"

#include <QPalette>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Ostwerk {

struct StyleErrorTag {
    static constexpr const char* Name = "EStyleError";
};
using EStyleError = TNamedError<StyleErrorTag>; // a style that cannot be applied

inline const QString StandardStyleName = QStringLiteral("<Standard>");
inline const QString DarkStyleName = QStringLiteral("Windows11 Modern Dark");

// The folder "Styles" beside the program, or in the package's data folder (ProgramDataPath).
QString StylesFolder();
// Tests put a folder of their own in place of the program's folder; empty restores it.
void SetStylesBaseFolder(const QString& folder);

// Loads every valid style file that matches the mask directly in the folder, in listing order; a
// relative folder lies beside the program or in the package's data folder. Returns the names
// loaded. A name that is already a style (compared ignoring case) keeps its first meaning: the
// later file is skipped.
QStringList LoadStyleFiles(const QString& folder = QStringLiteral("Styles"),
                           const QString& mask = QStringLiteral("*.vsf"));
void UnloadStyleFiles(); // forgets every loaded file; the active look stays
// Whether a text can serve as a style sheet: not blank, and its braces are balanced.
bool IsValidStyleSheet(const QString& sheet);

// Every style by name: Qt's styles and the loaded files.
QStringList AllStyleNames();
// The names a style menu offers: "<Standard>" first, then the others sorted ordinally ignoring case,
// without the native style (which "<Standard>" stands for) and without the dark style.
QStringList StyleNames();
bool StyleExists(const QString& name);
// The Qt style the program started with: the platform's native look.
QString NativeStyleName();
// The name of the style applied last; the native one until another is applied.
QString ActiveStyleName();
// The menu entry of the active style: "<Standard>" for the native and the dark style.
QString ActiveStyleMenuName();

// Applies a style by name: "<Standard>" follows the system's light or dark mode.
// TrySetStyleName returns false when the style could not be applied, leaving the look as it was
// (for "<Standard>": whether the last try worked); SetStyleName throws EStyleError instead, except
// that a missing dark style still falls back to the native look.
bool TrySetStyleName(const QString& name, const QString& standardName = StandardStyleName,
                     const QString& darkName = DarkStyleName);
void SetStyleName(const QString& name, const QString& standardName = StandardStyleName,
                  const QString& darkName = DarkStyleName);
// The setting operation of the main window's style menu; the caller stores the name.
void ApplyStyle(const QString& name);
// "Der Fensterstil \"<name>\" konnte nicht geladen werden!"
QString StyleLoadErrorText(const QString& name);

// Dark mode: the desktop portal's colour scheme where it states one, else a dark window colour.
bool IsDarkMode();
bool IsDarkPalette(const QPalette& palette);
// The portal's "color-scheme" (0 no preference, 1 dark, 2 light); on Windows the theme key's choice
// of light or dark apps, told the same way; nothing without an answer.
std::optional<uint> PortalColorScheme();
// Replaces the portal query (tests); an empty function restores it.
void SetColorSchemeReader(std::function<std::optional<uint>()> reader);

} // namespace Ostwerk
