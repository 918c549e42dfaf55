#include "cli/cli_search.h"

#include "cli/cli_export.h"

#include "engine/search_thread.h"
#include "platform/file_system.h"
#include "platform/lossless_utf8.h"
#include "settings/ini_mem_file_provider.h"
#include "settings/search_history.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <charconv>
#include <csignal>
#include <unistd.h>

namespace Ostwerk {

namespace {

// Criteria keys by the kind of value they take; "counts", "rows" and "yes" belong to this program alone.
struct RTextKey {
    const char* Key;
    QString RSearchOptions::*Field;
};
struct RSwitchKey {
    const char* Key;
    bool RSearchOptions::*Field;
};
struct RDateKey {
    const char* Key;
    TDateTime RSearchOptions::*Field;
};
struct RSizeKey {
    const char* Key;
    qint64 RSearchOptions::*Field;
};

constexpr RTextKey TextKeys[]{{"pathinclude", &RSearchOptions::PathIncludeMask},
                              {"pathexclude", &RSearchOptions::PathExcludeMask},
                              {"fileinclude", &RSearchOptions::FileIncludeMask},
                              {"fileexclude", &RSearchOptions::FileExcludeMask},
                              {"searchinclude", &RSearchOptions::SearchInclude},
                              {"searchexclude", &RSearchOptions::SearchExclude}};
constexpr RSwitchKey SwitchKeys[]{{"subdirs", &RSearchOptions::WithSubDirs},
                                  {"sensitiveinclude", &RSearchOptions::CaseSensitiveInclude},
                                  {"sensitiveexclude", &RSearchOptions::CaseSensitiveExclude},
                                  {"wholewordinclude", &RSearchOptions::WholeWordInclude},
                                  {"wholewordexclude", &RSearchOptions::WholeWordExclude}};
constexpr RDateKey DateKeys[]{{"datestartinclude", &RSearchOptions::DateStartInclude},
                              {"datestartexclude", &RSearchOptions::DateStartExclude},
                              {"dateendinclude", &RSearchOptions::DateEndInclude},
                              {"dateendexclude", &RSearchOptions::DateEndExclude}};
constexpr RSizeKey SizeKeys[]{{"sizemininclude", &RSearchOptions::MinSizeInclude},
                              {"sizeminexclude", &RSearchOptions::MinSizeExclude},
                              {"sizemaxinclude", &RSearchOptions::MaxSizeInclude},
                              {"sizemaxexclude", &RSearchOptions::MaxSizeExclude}};
constexpr const char* OtherKeys[]{"paths", "attributinclude", "attributexclude", "replace", "counts", "rows", "yes",
                                  "ini", "history", "historylist"};

bool IsKnownKey(const QString& key) {
    static const QStringList known = [] {
        QStringList list;
        for (const auto& k : TextKeys) list << QLatin1String(k.Key);
        for (const auto& k : SwitchKeys) list << QLatin1String(k.Key);
        for (const auto& k : DateKeys) list << QLatin1String(k.Key);
        for (const auto& k : SizeKeys) list << QLatin1String(k.Key);
        for (const char* k : OtherKeys) list << QLatin1String(k);
        return list;
    }();
    return known.contains(key) || TCliExport::IsExportKey(key);
}

// Names separated by ";" or ","; unknown names are left out.
TFileAttributes Attributes(const TCmdLineList& args, const char* key) {
    QString text;
    args.TryGetValue(QLatin1String(key), text);
    return ParseAttributeNames(text.replace(QLatin1Char(','), QLatin1Char(';')), QStringLiteral(";"));
}

// For this program's own switches a bare key switches on.
bool Switch(const TCmdLineList& args, const QString& key, bool fallback) {
    QString text;
    if (!args.TryGetValue(key, text)) return fallback;
    if (text.isEmpty()) return true;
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

RSearchOptions DefaultSearchOptions() {
    RSearchOptions options;
    options.PathIncludeMask = QStringLiteral("*");
    return options;
}

bool CheckKeys(const TCmdLineList& args, QString& error) {
    for (const QString& key : args.Keys())
        if (!IsKnownKey(key)) {
            error = QStringLiteral("Unbekannte Option \"%1\"").arg(key);
            return false;
        }
    return true;
}

QString CliIniFileName(const TCmdLineList& args) {
    const QString fileName = IniNameProgramData(QStringLiteral("Fyndra V.3"), QStringLiteral("ini"), args);
    QString given;
    if (args.TryGetValue(QStringLiteral("ini"), given) && !given.isEmpty()) return fileName;
    // Without "ini" the history is the program's, not a file of its own named after fyndra-cli.
    return QFileInfo(fileName).dir().filePath(QStringLiteral("fyndra.ini"));
}

// A settings file that cannot be read or written is reported, but reading goes on: the store
// then holds the defaults or keeps the added keys in memory.
void OpenSettings(const TCmdLineList& args, std::FILE* err) {
    const auto provider = std::dynamic_pointer_cast<TIniMemFileProvider>(Ini().Provider(0));
    provider->SetFilename(CliIniFileName(args));
    // The store reads only what is defined; missing keys get their defaults as in the program.
    RegisterSettings();
    if (!provider->LastError().isEmpty()) WriteLine(err, QStringLiteral("fyndra-cli: ") + provider->LastError());
}

bool IsHistoryEntryUsed(quint8 index) {
    return Ini().GetAsDateTime(HistorySectionName(index) + QStringLiteral(".Timestamp")) != 0;
}

bool LoadHistoryCriteria(const TCmdLineList& args, std::FILE* err, RSearchOptions& base, QString& error) {
    QString text;
    if (!args.TryGetValue(QStringLiteral("history"), text)) return true;
    quint64 number = 0;
    args.TryGetValue(QStringLiteral("history"), number);
    if (number < 1 || number > HistoryCount) {
        error = QStringLiteral("Der Verlaufseintrag muss eine Zahl von 1 bis %1 sein (history=%2)").arg(HistoryCount).arg(text);
        return false;
    }
    OpenSettings(args, err);
    const quint8 index = quint8(number);
    if (!IsHistoryEntryUsed(index)) {
        error = QStringLiteral("Der Verlaufseintrag %1 ist nicht belegt").arg(index);
        return false;
    }
    RGrepOptions entry;
    ReadHistoryEntry(index, entry);
    base = entry.SearchOptions;
    return true;
}

// Number, time stamp, paths, file include masks and include text of every used entry.
void PrintHistoryList(const TCmdLineList& args, std::FILE* out, std::FILE* err) {
    OpenSettings(args, err);
    QString text;
    InIniBatch([&] {
        for (quint8 n = 1; n <= HistoryCount; ++n) {
            if (!IsHistoryEntryUsed(n)) continue;
            RGrepOptions entry;
            ReadHistoryEntry(n, entry);
            const QDateTime stamp = QDateTimeFromDateTime(entry.Timestamp);
            const RSearchOptions& o = entry.SearchOptions;
            text += QString::number(n) + QLatin1Char('\t') +
                    stamp.toOffsetFromUtc(stamp.offsetFromUtc()).toString(Qt::ISODate) + QLatin1Char('\t') + o.Paths +
                    QLatin1Char('\t') + o.FileIncludeMask + QLatin1Char('\t') + o.SearchInclude + QLatin1Char('\n');
        }
    });
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

} // namespace

bool BuildSearchOptions(const TCmdLineList& args, RSearchOptions& options, QString& error) {
    return BuildSearchOptions(args, DefaultSearchOptions(), options, error);
}

bool BuildSearchOptions(const TCmdLineList& args, const RSearchOptions& base, RSearchOptions& options, QString& error) {
    if (!CheckKeys(args, error)) return false;
    RSearchOptions result = base;
    if (QString paths; args.TryGetValue(QStringLiteral("paths"), paths)) result.Paths = paths;
    if (SplitList(result.Paths).isEmpty()) {
        error = QStringLiteral("Es wurde kein Startverzeichnis angegeben (paths=...)");
        return false;
    }
    for (const auto& k : TextKeys)
        if (QString value; args.TryGetValue(QLatin1String(k.Key), value)) result.*k.Field = value;
    for (const auto& k : SwitchKeys) args.TryGetValue(QLatin1String(k.Key), result.*k.Field);
    if (args.ContainsKey(QStringLiteral("attributinclude"))) result.AttributesInclude = Attributes(args, "attributinclude");
    if (args.ContainsKey(QStringLiteral("attributexclude"))) result.AttributesExclude = Attributes(args, "attributexclude");
    for (const auto& k : DateKeys) args.TryGetValue(QLatin1String(k.Key), result.*k.Field);
    for (const auto& k : SizeKeys)
        if (quint64 bytes = 0; args.TryGetValue(QLatin1String(k.Key), bytes))
            result.*k.Field = qint64(bytes); // the search compares sizes unsigned, so all 64 bits carry over
    QString replace;
    if (args.TryGetValue(QStringLiteral("replace"), replace) && result.IsSearchInclude()) {
        result.WithReplace = true;
        result.Replace = replace;
    }
    // Without an include text there is nothing to replace; with one, files are rewritten, so a
    // script has to confirm that on purpose, also when the replacement comes from the history.
    if (!result.IsSearchInclude()) result.WithReplace = false;
    if (result.WithReplace && !Switch(args, QStringLiteral("yes"), false)) {
        error = QStringLiteral("Das Ersetzen ändert Dateien und muss mit \"yes\" bestätigt werden");
        return false;
    }
    options = std::move(result);
    return true;
}

TCliExit RunCliSearch(const TCmdLineList& args, std::FILE* out, std::FILE* err) {
    RSearchOptions options = DefaultSearchOptions();
    QString error;
    const auto fail = [&] {
        WriteLine(err, QStringLiteral("fyndra-cli: ") + error);
        return TCliExit::Error;
    };
    if (!CheckKeys(args, error)) return fail();
    if (args.ContainsKey(QStringLiteral("historylist"))) {
        PrintHistoryList(args, out, err);
        std::fflush(out);
        return TCliExit::Found;
    }
    if (!LoadHistoryCriteria(args, err, options, error) || !BuildSearchOptions(args, options, options, error)) return fail();
    const bool printCounts = Switch(args, QStringLiteral("counts"), false);
    const bool printRows = Switch(args, QStringLiteral("rows"), false);
    TCliExport cliExport;
    if (!cliExport.Parse(args, options.IsSearchInclude(), error)) return fail();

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
        cliExport.Keep(results.ResultList);
        if (cliExport.ToStandardOutput()) { // the export takes standard output
            accepted += qint64(results.ResultList.size());
            return;
        }
        buffer.clear();
        for (const RFile& file : results.ResultList) {
            AppendUtf8Lossless(buffer, file.Path);
            if (!file.Path.endsWith(QLatin1Char('/'))) buffer += '/';
            AppendUtf8Lossless(buffer, file.Filename);
            if (printRows) {
                char digits[16];
                buffer += '\t';
                buffer.append(digits, std::to_chars(digits, digits + sizeof digits, file.Found).ptr - digits);
                buffer += '\t';
                AppendUtf8Lossless(buffer, file.FoundRows);
            }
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
        exitCode = !fatal.isEmpty() ? TCliExit::Error
                   : interrupted    ? TCliExit::Interrupted
                   : accepted > 0   ? TCliExit::Found
                                    : TCliExit::NothingFound;
        QString exportError;
        if (fatal.isEmpty() && !interrupted && !cliExport.Write(options, search->Results(), out, exportError)) {
            WriteLine(err, QStringLiteral("fyndra-cli: ") + exportError);
            exitCode = TCliExit::Error;
        }
        std::fflush(err);
        QCoreApplication::exit(0);
    };
    running = new TSearchThread(options, onSignal, nullptr, onTerminate, 200); // frees itself
    QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return exitCode;
}

} // namespace Ostwerk
