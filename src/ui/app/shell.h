#pragma once
// Starting files and web addresses with the desktop's programs, and showing items in the file
// manager. Every function reports failure as a text (empty on success) and never throws.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Ostwerk {

QString ShellExecuteText(const QString& file, const QString& parameters, const QString& verb);
QString OpenFile(const QString& file, const QString& parameters = QString());
QString OpenUrl(const QString& address);
// Shows a file selected in its folder, or a folder itself. Callers may ignore the text.
QString ShowInExplorer(const QString& path);

// The error text of a shell start's return code; empty for success (a code above 32).
QString ShellErrorText(int code);

// What a shell start does, decided before anything is started.
struct RShellStart {
    enum class TAction { Fail, OpenUrl, StartProgram };
    TAction Action = TAction::Fail;
    QString ErrorText;     // Fail
    QUrl Url;              // OpenUrl
    QString Program;       // StartProgram
    QStringList Arguments; // StartProgram
};
// A document or a program without parameters opens with the desktop's program for its type, so that
// opening a found script never runs it; an executable file with parameters is started with them.
RShellStart PlanShellExecute(const QString& file, const QString& parameters, const QString& verb);

// The address OpenUrl starts: unchanged with "http://" or "https://", else "https://" in front.
QString UrlToOpen(const QString& address);

// The file manager's D-Bus call for a path, and the folder to open when no file manager answers.
struct RFileManagerCall {
    QString ErrorText; // the path does not exist
    QString Method;    // "ShowItems" (the file selected) or "ShowFolders"
    QStringList Uris;
    QUrl Fallback;
};
RFileManagerCall PlanShowInExplorer(const QString& path);

} // namespace Ostwerk
