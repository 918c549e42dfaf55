/*
 * Applies window styles either as Qt's built-in styles from QStyleFactory or as style sheets read
 * from files, keeping the loaded sheets, the native look and the active name in one process-wide
 * state. LoadStyleFiles checks each file with IsValidStyleSheet before it is kept. TrySetStyle
 * resolves a name first against Qt's style keys, then against the loaded files, and records the
 * active name only when applying worked. NativeStyleName notes the look the application had before
 * the first change, and TrySetStyleName and SetStyleName turn the standard name into the dark
 * style in dark mode, otherwise into the native one. IsDarkMode asks a replaceable reader, the
 * registry on Windows or the desktop portal over D-Bus elsewhere, and falls back to the palette's
 * lightness.
 */
#include "ui/app/styles.h"

#include "app/program_data.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <vector>

#ifdef Q_OS_WIN
#include <QSettings>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace Ostwerk {
namespace {

// Style sheets need a base style that draws from the palette the sheet sets.
const QString SheetBaseStyle = QStringLiteral("Fusion");
#ifndef Q_OS_WIN
// Long enough for a running portal, short enough not to hold up the start.
constexpr int PortalTimeoutMs = 300;
#endif

// One loaded sheet: Name is the file's complete base name, Sheet its UTF-8 text that passed
// IsValidStyleSheet.
struct RStyleFile {
    QString Name;
    QString Sheet;
};

// Native stays empty until NativeStyleName runs with an application; Active holds either a Qt
// style key or a loaded file's name; Reader, when set, replaces PortalColorScheme in IsDarkMode.
struct RStyleState {
    QString BaseFolder;
    std::vector<RStyleFile> Files;
    QString Native;
    QString Active;
    std::function<std::optional<uint>()> Reader;
};

// A function-local static, built on first call and shared by every function here.
RStyleState& State() {
    static RStyleState state;
    return state;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name as Qt lists it ("Fusion" for "fusion"); empty when Qt has no such style.
QString QtStyleKey(const QString& name) {
    const QStringList keys = QStyleFactory::keys();
    const auto it =
        std::find_if(keys.begin(), keys.end(), [&](const QString& key) { return SameName(key, name); });
    return it == keys.end() ? QString() : *it;
}

const RStyleFile* FindFile(const QString& name) {
    const auto& files = State().Files;
    const auto it = std::find_if(files.begin(), files.end(),
                                 [&](const RStyleFile& file) { return SameName(file.Name, name); });
    // The pointer points into Files, so it holds only until LoadStyleFiles or UnloadStyleFiles
    // changes the vector.
    return it == files.end() ? nullptr : &*it;
}

QString ProgramFolder() {
    const QString& base = State().BaseFolder;
    // An empty base folder means the folder of the running program.
    return base.isEmpty() ? QCoreApplication::applicationDirPath() : base;
}

std::optional<QString> ReadSheet(const QString& path) {
    QFile file(path);
    // No value when the file cannot be opened, holds bytes that are not valid UTF-8, or fails the
    // brace check; LoadStyleFiles then skips the file.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString sheet = decoder.decode(file.readAll());
    if (decoder.hasError() || !IsValidStyleSheet(sheet)) return std::nullopt;
    return sheet;
}

bool SetQtStyle(const QString& key) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return false;
    // Already showing this Qt style without a sheet: nothing is done, so no new QStyle object is
    // created.
    if (app->styleSheet().isEmpty() && SameName(app->style()->name(), key)) return true;
    QStyle* style = QStyleFactory::create(key);
    if (!style) return false;
    // The sheet is cleared first so the plain style shows without the old sheet drawn over it.
    app->setStyleSheet(QString());
    QApplication::setStyle(style); // the application owns it
    return true;
}

bool SetSheetStyle(const RStyleFile& file) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return false;
    // A sheet counts as active only when one is set and Active names a loaded file; switching from
    // one sheet to another keeps the Fusion base and swaps only the text.
    const bool sheetActive = !app->styleSheet().isEmpty() && FindFile(State().Active) != nullptr;
    if (sheetActive && State().Active == file.Name) return true;
    // A sheet keeps the base style it was set on, so the base goes first.
    if (!sheetActive && !SetQtStyle(SheetBaseStyle)) return false;
    app->setStyleSheet(file.Sheet);
    return true;
}

// Applies one style by name; false leaves the look unchanged.
bool TrySetStyle(const QString& name) {
    NativeStyleName(); // notes the native look before anything changes it
    // Qt's styles take precedence over a file of the same name; "fusion" is stored as Qt's key
    // "Fusion".
    if (const QString key = QtStyleKey(name); !key.isEmpty()) {
        if (!SetQtStyle(key)) return false;
        State().Active = key;
        return true;
    }
    if (const RStyleFile* file = FindFile(name)) {
        const QString fileName = file->Name;
        if (!SetSheetStyle(*file)) return false;
        State().Active = fileName;
        return true;
    }
    // Neither a Qt style nor a loaded file: nothing was touched.
    return false;
}

} // namespace

QString StylesFolder() {
    return ProgramDataPath(QStringLiteral("Styles"), ProgramFolder());
}

void SetStylesBaseFolder(const QString& folder) {
    State().BaseFolder = folder;
}

QStringList LoadStyleFiles(const QString& folder, const QString& mask) {
    // An absolute folder is used as given; a relative one is resolved against ProgramFolder, so
    // SetStylesBaseFolder moves it too.
    const QString path = QDir::isAbsolutePath(folder) ? folder : ProgramDataPath(folder, ProgramFolder());
    QStringList loaded;
    // Unsorted: the order the file system lists them in.
    QDirIterator it(path, QStringList{mask}, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = info.completeBaseName();
        // StyleExists also sees files loaded earlier in this same loop, so of "Dark.vsf" and
        // "dark.vsf" only the first listed is kept; "a.b.vsf" is named "a.b".
        if (name.isEmpty() || StyleExists(name)) continue;
        std::optional<QString> sheet = ReadSheet(info.filePath());
        if (!sheet) continue;
        State().Files.push_back({name, std::move(*sheet)});
        loaded << name;
    }
    return loaded;
}

void UnloadStyleFiles() {
    State().Files.clear();
}

// Scans once, skipping comments and quoted strings so that braces inside them do not count. For
// "QWidget { color: \"}\" }" the depth goes 1 then back to 0: valid. "}{" fails at its first
// brace, and text without any brace fails because hasRule stays false.
bool IsValidStyleSheet(const QString& sheet) {
    int depth = 0;
    bool hasRule = false;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet[i];
        if (c == u'/' && i + 1 < sheet.size() && sheet[i + 1] == u'*') {
            const qsizetype end = sheet.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) return false;
            i = end + 1;
        } else if (c == u'"' || c == u'\'') {
            qsizetype j = i + 1;
            while (j < sheet.size() && sheet[j] != c)
                j += sheet[j] == u'\\' ? 2 : 1;
            if (j >= sheet.size()) return false;
            i = j;
        } else if (c == u'{') {
            ++depth;
            hasRule = true;
        } else if (c == u'}') {
            if (--depth < 0) return false;
        }
    }
    return depth == 0 && hasRule;
}

QStringList AllStyleNames() {
    // Qt's keys first, then the files in load order; no file repeats a Qt key because loading
    // skips those names.
    QStringList names = QStyleFactory::keys();
    for (const RStyleFile& file : State().Files)
        names << file.Name;
    return names;
}

QStringList StyleNames() {
    // The call also notes the native look if that has not happened yet.
    const QString native = NativeStyleName();
    QStringList names;
    for (const QString& name : AllStyleNames())
        if (!SameName(name, native) && !SameName(name, DarkStyleName)) names << name;
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Prepended after sorting so the standard entry stays first.
    names.prepend(StandardStyleName);
    return names;
}

bool StyleExists(const QString& name) {
    return SameName(name, StandardStyleName) || !QtStyleKey(name).isEmpty() || FindFile(name) != nullptr;
}

QString NativeStyleName() {
    QString& native = State().Native;
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Fusion is returned without being stored, so a later call with an application notes the real
    // look.
    if (!app) return SheetBaseStyle; // nothing to remember before the application exists
    if (native.isEmpty()) {
        // QtStyleKey turns the style's own name into Qt's spelling of the key; a name Qt does not
        // list gives empty and then Fusion.
        if (app->styleSheet().isEmpty()) native = QtStyleKey(app->style()->name());
        // A sheet hides the style beneath it; Fusion is Qt's own default then.
        if (native.isEmpty()) native = SheetBaseStyle;
        // Active becomes the native style only when no style has been applied yet.
        if (State().Active.isEmpty()) State().Active = native;
    }
    return native;
}

QString ActiveStyleName() {
    NativeStyleName();
    return State().Active;
}

QString ActiveStyleMenuName() {
    const QString active = ActiveStyleName();
    return SameName(active, NativeStyleName()) || SameName(active, DarkStyleName) ? StandardStyleName
                                                                                  : active;
}

bool TrySetStyleName(const QString& name, const QString& standardName, const QString& darkName) {
    // The name is compared with standardName case-sensitively. In dark mode the dark style is
    // tried first; if it fails, the result is that of the native try.
    if (name != standardName) return TrySetStyle(name);
    if (IsDarkMode() && TrySetStyle(darkName)) return true;
    return TrySetStyle(NativeStyleName());
}

void SetStyleName(const QString& name, const QString& standardName, const QString& darkName) {
    if (name != standardName) {
        if (!TrySetStyle(name)) throw EStyleError(StyleLoadErrorText(name));
        return;
    }
    if (IsDarkMode() && TrySetStyle(darkName)) return;
    // A missing dark style only throws if the native style cannot be applied either.
    if (!TrySetStyle(NativeStyleName())) throw EStyleError(StyleLoadErrorText(NativeStyleName()));
}

void ApplyStyle(const QString& name) {
    SetStyleName(name, StandardStyleName, DarkStyleName);
}

QString StyleLoadErrorText(const QString& name) {
    return QStringLiteral("Der Fensterstil \"") + name + QStringLiteral("\" konnte nicht geladen werden!");
}

bool IsDarkMode() {
    const auto& reader = State().Reader;
    // Scheme 0 (no preference), any other number or no answer falls through to the palette check.
    const std::optional<uint> scheme = reader ? reader() : PortalColorScheme();
    if (scheme == 1u) return true;
    if (scheme == 2u) return false;
    return IsDarkPalette(QGuiApplication::palette());
}

bool IsDarkPalette(const QPalette& palette) {
    // Lightness runs from 0 to 255; a window colour of #303030 has lightness 48 and counts as
    // dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

#ifdef Q_OS_WIN
// The user's choice of light or dark apps in the theme key, told as the portal tells it: 1 dark,
// 2 light; nothing without the value.
std::optional<uint> PortalColorScheme() {
    const QSettings personalize(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (!light.isValid()) return std::nullopt;
    // A stored 0 means dark apps and gives 1; any other value gives 2.
    return light.toInt() == 0 ? 1u : 2u;
}
#else
std::optional<uint> PortalColorScheme() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    message << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // Blocks for at most PortalTimeoutMs; a missing portal or a timeout yields an error reply and
    // so no value.
    const QDBusMessage reply = bus.call(message, QDBus::Block, PortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    // "Read" wraps the value in one variant more than "ReadOne" does.
    QVariant value = reply.arguments().constFirst();
    // Unwraps as many nested D-Bus variants as the reply holds.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // A value that is not a number gives no answer.
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}
#endif

void SetColorSchemeReader(std::function<std::optional<uint>()> reader) {
    // An empty function is false in IsDarkMode, which then queries the portal again.
    State().Reader = std::move(reader);
}

} // namespace Ostwerk
