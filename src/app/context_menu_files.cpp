/*
 * Builds, as plain strings, the files each Linux file manager reads for the program's context-menu
 * entry: a desktop entry, a KDE service menu, a Nautilus shell script, two Nemo actions and a
 * Thunar XML action. Values pass through DesktopValue so a menu text or path cannot break a line,
 * and the program path through DesktopExecArgument or ShellArgument so it stays one argument.
 * Every text starts the program with a "paths=" argument carrying the clicked item.
 */
#include "app/context_menu_files.h"

#include "base/program_info.h"

#include <QXmlStreamWriter>

namespace Ostwerk {

namespace {

const QString Comment = QStringLiteral("Dateien und Verzeichnisse durchsuchen");

// Escapes of a desktop-entry value: the backslash and the characters that would end the line.
QString DesktopValue(const QString& text) {
    // Works character by character: a tab becomes a backslash followed by t, a backslash becomes
    // two backslashes, and everything else stays as it is.
    QString value;
    for (const QChar c : text) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else
            value += c;
    }
    return value;
}

QString ProgramName() {
    return QString::fromUtf8(ProgramInfo::Name);
}

QString ExecLine(const RContextMenuEntry& entry, const QString& placeholder) {
    return QStringLiteral("Exec=") + DesktopExecArgument(entry.Program) + QStringLiteral(" paths=") +
           placeholder + QLatin1Char('\n');
}

} // namespace

QString DesktopExecArgument(const QString& argument) {
    // Quoting comes first and value escaping second, so each backslash is doubled again: /opt/a"b
    // becomes "/opt/a\"b" on the command line and "/opt/a\\"b" in the file.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += QLatin1Char('\\');
        quoted += c;
        // A percent sign is a field code unless doubled.
        if (c == u'%') quoted += QLatin1Char('%');
    }
    quoted += QLatin1Char('"');
    return DesktopValue(quoted);
}

// Each single quote closes the quotes, adds an escaped quote and reopens them: it's becomes
// 'it'\''s'.
QString ShellArgument(const QString& argument) {
    return QLatin1Char('\'') + QString(argument).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

QString DesktopEntryMarkLine(const QString& id) {
    // The id is escaped exactly as the entry writes it, so HasLine matches the written line.
    return QStringLiteral("X-Fyndra-Context-Menu=") + DesktopValue(id);
}

QString DesktopEntryText(const RContextMenuEntry& entry) {
    // The mark line at the end lets the registration recognise its own entry later.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.4\n"
                          "Name=") +
           ProgramName() + QStringLiteral("\nGenericName=Dateisuche\nComment=") + Comment +
           QLatin1Char('\n') + ExecLine(entry, QStringLiteral("%f")) +
           QStringLiteral("Icon=fyndra\n"
                          "Terminal=false\n"
                          "Categories=Utility;FileTools;\n"
                          "Keywords=Suche;Suchen;Ersetzen;Dateien;Text;\n") +
           DesktopEntryMarkLine(entry.Id) + QLatin1Char('\n');
}

QString KdeServiceMenuText(const RContextMenuEntry& entry) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Service\n"
                          "MimeType=all/all;\n"
                          "Actions=fyndra;\n"
                          "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
                          "\n"
                          "[Desktop Action fyndra]\n"
                          "Name=") +
           DesktopValue(entry.MenuText) + QStringLiteral("\nIcon=fyndra\n") +
           ExecLine(entry, QStringLiteral("%f"));
}

QString NautilusScriptMark(const QString& id) {
    // A shell comment, so it does not change what the script runs; the id stands unescaped.
    return QStringLiteral("# context-menu entry ") + id;
}

// Relative names are made absolute with $PWD, and each item starts its own program instance in the
// background, so two chosen files start the program twice.
QString NautilusScriptText(const RContextMenuEntry& entry) {
    // Nautilus runs a script in the open folder with the chosen names as arguments, none for a click
    // on the background.
    return QStringLiteral("#!/bin/sh\n") + NautilusScriptMark(entry.Id) +
           QStringLiteral("\n"
                          "[ $# -gt 0 ] || set -- \"$PWD\"\n"
                          "for item in \"$@\"; do\n"
                          "  case $item in /*) ;; *) item=$PWD/$item ;; esac\n"
                          "  ") +
           ShellArgument(entry.Program) +
           QStringLiteral(" \"paths=$item\" &\n"
                          "done\n");
}

namespace {

// The program is shell-quoted and then escaped as a desktop value; the path token is written bare.
QString NemoAction(const RContextMenuEntry& entry, const QString& selection, const QString& token) {
    // Nemo puts the path in double quotes itself (Quote) and splits the line as a shell would.
    return QStringLiteral("[Nemo Action]\nName=") + DesktopValue(entry.MenuText) +
           QStringLiteral("\nComment=") + Comment + QStringLiteral("\nExec=") +
           DesktopValue(ShellArgument(entry.Program)) + QStringLiteral(" paths=") + token +
           QStringLiteral("\nIcon-Name=fyndra\nSelection=") + selection +
           QStringLiteral("\nExtensions=any;\nQuote=double\n");
}

} // namespace

QString NemoItemActionText(const RContextMenuEntry& entry) {
    return NemoAction(entry, QStringLiteral("s"), QStringLiteral("%F"));
}

QString NemoFolderActionText(const RContextMenuEntry& entry) {
    // Differs from the item action only in Selection=none and the %P token.
    return NemoAction(entry, QStringLiteral("none"), QStringLiteral("%P"));
}

QString ThunarActionXml(const RContextMenuEntry& entry) {
    QString xml;
    QXmlStreamWriter writer(&xml);
    // A negative indent makes auto-formatting indent with one tab per level.
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(-1);
    writer.writeStartElement(QStringLiteral("action"));
    writer.writeTextElement(QStringLiteral("icon"), QStringLiteral("fyndra"));
    writer.writeTextElement(QStringLiteral("name"), entry.MenuText);
    writer.writeTextElement(QStringLiteral("submenu"), QString());
    writer.writeTextElement(QStringLiteral("unique-id"), entry.Id);
    // Thunar quotes the path of %f itself; on the background of a folder %f is that folder.
    writer.writeTextElement(QStringLiteral("command"),
                            ShellArgument(entry.Program) + QStringLiteral(" paths=%f"));
    writer.writeTextElement(QStringLiteral("description"), Comment);
    writer.writeTextElement(QStringLiteral("range"), QString());
    writer.writeTextElement(QStringLiteral("patterns"), QStringLiteral("*"));
    for (const char* kind : {"startup-notify", "directories", "audio-files", "image-files", "other-files",
                             "text-files", "video-files"})
        writer.writeEmptyElement(QLatin1String(kind));
    writer.writeEndElement();
    // trimmed drops the whitespace that auto-formatting puts around the element, so it can be
    // inserted into uca.xml as it stands.
    return xml.trimmed();
}

} // namespace Ostwerk
