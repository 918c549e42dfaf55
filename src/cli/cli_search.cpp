#include "cli/cli_search.h"

#include "engine/search_thread.h"
#include "platform/file_system.h"
#include "platform/lossless_utf8.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <unistd.h>

namespace Ostwerk {

namespace {

const QStringList KnownKeys{QStringLiteral("paths"), QStringLiteral("subdirs"), QStringLiteral("pathinclude"),
                            QStringLiteral("pathexclude"), QStringLiteral("counts")};

bool Switch(const TCmdLineList& args, const QString& key, bool fallback) {
    QString text;
    if (!args.TryGetValue(key, text)) return fallback;
    if (text.isEmpty()) return true; // a bare key switches on
    bool value = fallback;
    args.TryGetValue(key, value);
    return value;
}

void WriteLine(std::FILE* stream, const QString& line) {
    QByteArray bytes = EncodeFileName(line); // names keep their original bytes
    bytes += '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void PrintCounts(std::FILE* err, TSearchThread& search) {
    const auto line = [err](const char* name, qint64 value) { std::fprintf(err, "%s=%lld\n", name, (long long)value); };
    line("CountDirectoriesFound", search.CountDirectoriesFound());
    line("CountDirectoriesExclude", search.CountDirectoriesMaskExclude());
    line("CountDirectoriesInclude", search.CountDirectoriesMaskInclude());
    line("CountDirectoriesError", search.CountDirectoriesError());
    line("CountFilesFound", search.CountFilesFound());
    line("CountFilesMaskExclude", search.CountFilesMaskExclude());
    line("CountFilesMaskInclude", search.CountFilesMaskInclude());
    line("CountFilesAttributesExclude", search.CountFilesAttributesExclude());
    line("CountFilesAttributesInclude", search.CountFilesAttributesInclude());
    line("CountFilesDateExclude", search.CountFilesDateExclude());
    line("CountFilesDateInclude", search.CountFilesDateInclude());
    line("CountFilesSizeExclude", search.CountFilesSizeExclude());
    line("CountFilesSizeInclude", search.CountFilesSizeInclude());
    line("CountFilesError", search.CountFilesError());
    line("CountFilesContentInclude", search.CountFilesContentInclude());
    line("CountFilesContentExclude", search.CountFilesContentExclude());
    line("CountFilesContentError", search.CountFilesContentError());
    line("CountFilesContentFounds", search.CountFilesContentFounds());
    line("CountDirectoriesAllowed", search.CountDirectoriesAllowed());
    line("CountFilesAllowed", search.CountFilesAllowed());
    line("CountFilesContentAllowed", search.CountFilesContentAllowed());
    line("CountMilliseconds", search.CountMilliseconds());
    std::fprintf(err, "isCanceled=%s\n", search.isCanceled() ? "true" : "false");
}

int InterruptPipe[2] = {-1, -1};

extern "C" void OnInterrupt(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(InterruptPipe[1], &byte, 1);
}

} // namespace

bool BuildSearchOptions(const TCmdLineList& args, RSearchOptions& options, QString& error) {
    for (const QString& key : args.Keys())
        if (!KnownKeys.contains(key)) {
            error = QStringLiteral("Unbekannte Option \"%1\"").arg(key);
            return false;
        }
    if (!args.TryGetValue(QStringLiteral("paths"), options.Paths) || SplitList(options.Paths).isEmpty()) {
        error = QStringLiteral("Es wurde kein Startverzeichnis angegeben (paths=...)");
        return false;
    }
    options.WithSubDirs = Switch(args, QStringLiteral("subdirs"), true);
    if (!args.TryGetValue(QStringLiteral("pathinclude"), options.PathIncludeMask))
        options.PathIncludeMask = QStringLiteral("*");
    args.TryGetValue(QStringLiteral("pathexclude"), options.PathExcludeMask);
    return true;
}

TCliExit RunCliSearch(const TCmdLineList& args, std::FILE* out, std::FILE* err) {
    RSearchOptions options;
    QString error;
    if (!BuildSearchOptions(args, options, error)) {
        WriteLine(err, QStringLiteral("fyndra-cli: ") + error);
        return TCliExit::Error;
    }
    const bool printCounts = Switch(args, QStringLiteral("counts"), false);

    if (::pipe(InterruptPipe) == 0) {
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    }
    bool interrupted = false;
    TSearchThread* running = nullptr;
    QSocketNotifier notifier(qintptr(InterruptPipe[0]), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(InterruptPipe[0], &byte, 1);
        interrupted = true;
        if (running) running->Cancel();
    });

    qint64 accepted = 0;
    TCliExit exitCode = TCliExit::Error;
    QByteArray buffer; // reused: printing must not cost an allocation per file
    const auto onSignal = [&](TSearchThread*, RResults& results, bool&) {
        buffer.clear();
        for (const RFile& file : results.ResultList) {
            AppendUtf8Lossless(buffer, file.Path);
            if (!file.Path.endsWith(QLatin1Char('/'))) buffer += '/';
            AppendUtf8Lossless(buffer, file.Filename);
            buffer += '\n';
        }
        std::fwrite(buffer.constData(), 1, size_t(buffer.size()), out);
        accepted += qint64(results.ResultList.size());
        std::fflush(out);
    };
    const auto onTerminate = [&](TSearchThread* search) {
        const QString fatal = search->FatalError();
        if (printCounts) {
            PrintCounts(err, *search);
            for (const QString& line : search->Log()) WriteLine(err, line);
        }
        if (!fatal.isEmpty()) WriteLine(err, QStringLiteral("fyndra-cli: ") + fatal);
        std::fflush(err);
        exitCode = !fatal.isEmpty() ? TCliExit::Error
                   : interrupted    ? TCliExit::Interrupted
                   : accepted > 0   ? TCliExit::Found
                                    : TCliExit::NothingFound;
        QCoreApplication::exit(0);
    };
    running = new TSearchThread(options, onSignal, nullptr, onTerminate, 200); // frees itself
    QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return exitCode;
}

} // namespace Ostwerk
