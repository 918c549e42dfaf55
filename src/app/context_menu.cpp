/*
 * Writes and removes the program's context-menu files for several Linux file managers under the
 * user's XDG data and config folders, using the texts from context_menu_files. Registering checks
 * the id and the program path first, then writes six files and counts each one that fails instead
 * of stopping. WriteText skips a file that already holds the same text and mode, so registering
 * twice changes nothing. The scripts and the desktop entry are recognised by a mark line, not by
 * their names.
 */
#include "app/context_menu.h"

#include "app/context_menu_files.h"
#include "app/thunar_actions.h"
#include "base/errors.h"
#include "platform/file_system_type.h"
#include "platform/safe_file_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

namespace Ostwerk {

namespace {

constexpr QFile::Permissions ReadableByAll =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions Executable = ReadableByAll | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// The hook lives in a function-local static; while it is empty, IsNetworkPath asks the file
// system.
std::function<bool(const QString&)>& NetworkPathTest() {
    static std::function<bool(const QString&)> test;
    return test;
}

bool IsNetworkPath(const QString& fileName) {
    const auto& test = NetworkPathTest();
    return test ? test(fileName) : IsOnNetworkFileSystem(fileName);
}

QString DataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ConfigHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString DesktopEntryPath() {
    return DataHome() + QStringLiteral("/applications/fyndra.desktop");
}

QString ServiceMenuPath(const QString& id) {
    return DataHome() + QStringLiteral("/kio/servicemenus/") + id.toLower() + QStringLiteral(".desktop");
}

QString ScriptsFolder() {
    return DataHome() + QStringLiteral("/nautilus/scripts");
}

QString NemoActionPath(const QString& id, const QString& suffix) {
    return DataHome() + QStringLiteral("/nemo/actions/") + id.toLower() + suffix +
           QStringLiteral(".nemo_action");
}

QString ThunarActionsPath() {
    return ConfigHome() + QStringLiteral("/Thunar/uca.xml");
}

// The whole file as text; nothing when it cannot be read or is no UTF-8.
std::optional<QString> ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(file.readAll());
    // Text that is not valid UTF-8 counts as unreadable, so no mark line is ever found in it.
    if (decoder.hasError()) return std::nullopt;
    return text;
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    // A dangling symbolic link reports exists() false; counting it lets RemoveFile delete it and
    // stops a script from being written through it.
    return info.exists() || info.isSymLink();
}

// A file that already holds the text with the wanted mode is left alone. Without a mode, a file
// keeps its own.
bool WriteText(const QString& path, const QString& text, std::optional<QFile::Permissions> permissions) {
    const auto modeFits = [&] {
        // Only the bits in Executable are compared, so Qt's extra ReadUser-style flags or a group
        // write bit do not count: a file at 0775 fits a wanted 0755.
        return !permissions || (QFile::permissions(path) & Executable) == *permissions;
    };
    // An unreadable file gives nullopt, which never equals the text, so it is rewritten.
    if (ReadText(path) == text && modeFits()) return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    // An EInOutError from writing or committing becomes false, which the caller counts as one
    // failure.
    try {
        TSafeFileWriter writer(path);
        writer.Write(text.toUtf8());
        writer.Commit();
    } catch (const EInOutError&) {
        return false;
    }
    return !permissions || QFile::setPermissions(path, *permissions);
}

bool RemoveFile(const QString& path) {
    // A path that is not there counts as removed, so unregistering twice fails nothing.
    return !Exists(path) || QFile::remove(path);
}

bool HasLine(const std::optional<QString>& text, const QString& line) {
    return text && text->split(QLatin1Char('\n')).contains(line);
}

// Our scripts, whatever menu text they were written with.
QStringList OurScripts(const QString& id) {
    QStringList scripts;
    QDirIterator it(ScriptsFolder(), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        if (HasLine(ReadText(path), NautilusScriptMark(id))) scripts << path;
    }
    return scripts;
}

// Removes our scripts except the one to keep; the number that stayed.
int RemoveScripts(const QString& id, const QString& keep = {}) {
    // Counts failures, not kept scripts; an empty keep removes every marked script.
    int failures = 0;
    for (const QString& path : OurScripts(id))
        if (path != keep && !RemoveFile(path)) ++failures;
    return failures;
}

// A menu text is the script's file name: a slash cannot be part of it.
QString ScriptPath(const QString& menuText) {
    QString name = QString(menuText).replace(QLatin1Char('/'), QLatin1Char('-'));
    // "." and ".." would name the scripts folder itself or its parent; e.g. "Suche/Ersetzen"
    // becomes "Suche-Ersetzen".
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Fyndra");
    return ScriptsFolder() + QLatin1Char('/') + name;
}

// The user's Thunar actions; a user without any starts from the system's default list, as Thunar
// itself does, so that the defaults are not lost.
std::optional<QString> ThunarDocument() {
    const QString own = ThunarActionsPath();
    // An own file that cannot be read gives nullopt, so WriteThunarAction fails and the file is
    // never replaced.
    if (Exists(own)) return ReadText(own);
    // Other uca.xml files on the config search path are tried in order; the first readable one
    // becomes the base.
    for (const QString& path :
         QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QStringLiteral("Thunar/uca.xml")))
        if (QFileInfo(path).absoluteFilePath() != QFileInfo(own).absoluteFilePath())
            if (std::optional<QString> text = ReadText(path)) return text;
    return EmptyThunarActions();
}

bool WriteThunarAction(const RContextMenuEntry& entry) {
    const std::optional<QString> document = ThunarDocument();
    if (!document) return false;
    // A document the action cannot be merged into counts as a failure, and nothing is written.
    const std::optional<QString> changed = WithThunarAction(*document, entry.Id, ThunarActionXml(entry));
    return changed && WriteText(ThunarActionsPath(), *changed, std::nullopt);
}

bool RemoveThunarAction(const QString& id) {
    const QString path = ThunarActionsPath();
    if (!Exists(path)) return true;
    const std::optional<QString> document = ReadText(path);
    if (!document) return false;
    const std::optional<QString> changed = WithoutThunarAction(*document, id);
    if (!changed) return false;
    // A document that held no action with this id comes back unchanged and is not rewritten.
    return *changed == *document || WriteText(path, *changed, std::nullopt);
}

void CheckId(const QString& id) {
    // The id becomes part of file names, so a slash or a leading dot, e.g. "../x", is refused
    // before anything is written.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        throw EArgumentError(
            QStringLiteral("Die Kennung \"%1\" des Kontextmenüeintrages ist ungültig!").arg(id));
}

} // namespace

QString NetworkPathRefusalText() {
    return QStringLiteral(
        "Der Kontextmenüeintrag im Dateimanager sollte nicht auf einen Netzwerkpfad verweisen!");
}

void SetNetworkPathTest(std::function<bool(const QString&)> aTest) {
    NetworkPathTest() = std::move(aTest);
}

int RegisterContextMenu(const QString& aFileName, const QString& aRegistryId, const QString& aMenuText) {
    CheckId(aRegistryId);
    if (IsNetworkPath(aFileName)) throw EArgumentError(NetworkPathRefusalText());
    const RContextMenuEntry entry{QFileInfo(aFileName).absoluteFilePath(), aRegistryId, aMenuText};
    const QString script = ScriptPath(aMenuText);
    int failures = 0;
    // Each of the six steps adds at most one failure, so the result lies between 0 and 6.
    const auto count = [&](bool ok) { failures += ok ? 0 : 1; };
    count(WriteText(DesktopEntryPath(), DesktopEntryText(entry), ReadableByAll));
    count(WriteText(ServiceMenuPath(aRegistryId), KdeServiceMenuText(entry), Executable));
    // A script of the user's own that happens to bear the menu text is not overwritten.
    const bool scriptFree = !Exists(script) || HasLine(ReadText(script), NautilusScriptMark(aRegistryId));
    // A script at that name without our mark fails this step and is not overwritten; marked
    // scripts from an older menu text are removed only once the new one is written.
    count(scriptFree && WriteText(script, NautilusScriptText(entry), Executable) &&
          RemoveScripts(aRegistryId, script) == 0);
    count(WriteText(NemoActionPath(aRegistryId, {}), NemoItemActionText(entry), ReadableByAll));
    count(WriteText(NemoActionPath(aRegistryId, QStringLiteral("-folder")), NemoFolderActionText(entry),
                    ReadableByAll));
    count(WriteThunarAction(entry));
    return failures;
}

int UnregisterContextMenu(const QString& aRegistryId) {
    // A bad id throws before anything is removed; the result again lies between 0 and 6.
    CheckId(aRegistryId);
    int failures = 0;
    const auto count = [&](bool ok) { failures += ok ? 0 : 1; };
    // A desktop entry of the same name that the registration did not write (a menu editor's copy)
    // is the user's own.
    count(!IsContextMenuRegistered(aRegistryId) || RemoveFile(DesktopEntryPath()));
    count(RemoveFile(ServiceMenuPath(aRegistryId)));
    count(RemoveScripts(aRegistryId) == 0);
    count(RemoveFile(NemoActionPath(aRegistryId, {})));
    count(RemoveFile(NemoActionPath(aRegistryId, QStringLiteral("-folder"))));
    count(RemoveThunarAction(aRegistryId));
    return failures;
}

bool IsContextMenuRegistered(const QString& aRegistryId) {
    // Only the mark line in the desktop entry decides; the other files are not looked at.
    return HasLine(ReadText(DesktopEntryPath()), DesktopEntryMarkLine(aRegistryId));
}

} // namespace Ostwerk
