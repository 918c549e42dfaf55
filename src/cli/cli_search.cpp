#include "cli/cli_search.h"

#include "cli/cli_export.h"
#include "cli/cli_history.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/cli_preview.h"
#include "engine/search_counters.h"
#include "engine/search_thread.h"
#include "platform/lossless_utf8.h"
#include "platform/stop_signals.h"

#include <QCoreApplication>
#include <QTimer>
#include <charconv>

namespace Ostwerk {

namespace {

void PrintCounts(std::FILE* err, const RResults& counts) {
    const auto line = [err](const char* name, qint64 value) {
        std::fprintf(err, "%s=%lld\n", name, (long long)value);
    };
    for (const RSearchCounter& counter : SearchCounters)
        line(counter.Name, counts.*counter.Field);
    for (const RAllowedCount& allowed : AllowedCounts)
        line(allowed.Name, AllowedCount(counts, allowed.Stage));
    line("CountMilliseconds", counts.CountMilliseconds);
    std::fprintf(err, "isCanceled=%s\n", counts.isCanceled ? "true" : "false");
}

bool HadProblems(const RResults& counts) {
    qint64 errors = 0;
    for (const RSearchCounter& counter : SearchCounters)
        if (counter.Role == TCounterRole::Error) errors += counts.*counter.Field;
    return errors > 0;
}

void PrintProtocol(std::FILE* err, TSearchThread& search) {
    for (const QString& line : search.Log())
        WriteLine(err, line);
    std::fflush(err);
}

// One found file as a record: the full name, with "rows" a tab, the occurrences, a tab and the
// line numbers.
void AppendRecord(QByteArray& buffer, const RFile& file, bool rows, char recordEnd) {
    AppendUtf8Lossless(buffer, file.Path);
    if (!file.Path.endsWith(QLatin1Char('/'))) buffer += '/';
    AppendUtf8Lossless(buffer, file.Filename);
    if (rows) {
        char digits[16];
        buffer += '\t';
        buffer.append(digits, std::to_chars(digits, digits + sizeof digits, file.Found).ptr - digits);
        buffer += '\t';
        AppendUtf8Lossless(buffer, file.FoundRows);
    }
    buffer += recordEnd;
}

} // namespace

TCliExit RunCliSearch(const TCmdLineList& args, std::FILE* out, std::FILE* err) {
    TStopSignals stopSignals;
    QString error;
    const auto fail = [&] {
        WriteErrorLine(err, error);
        return TCliExit::Error;
    };
    if (!CheckKeys(args, error)) return fail();
    const char recordEnd = CliSwitch(args, QStringLiteral("print0")) ? '\0' : '\n';
    if (args.ContainsKey(QStringLiteral("historylist"))) {
        PrintHistoryList(args, out, err, recordEnd);
        return std::fflush(out) == 0 ? TCliExit::Found : TCliExit::Interrupted;
    }
    RSearchOptions options = DefaultSearchOptions();
    if (!LoadHistoryCriteria(args, err, options, error) || !BuildSearchOptions(args, options, options, error))
        return fail();
    const bool printCounts = CliSwitch(args, QStringLiteral("counts"));
    const bool printRows = CliSwitch(args, QStringLiteral("rows"));
    TCliExport cliExport;
    if (!cliExport.Parse(args, options.IsSearchInclude(), error)) return fail();
    std::shared_ptr<TCliPreview> preview;
    if (CliSwitch(args, QStringLiteral("preview"))) {
        preview = std::make_shared<TCliPreview>();
        options.Preview = preview;
    }

    TSearchThread* running = nullptr;
    bool stopped = false;
    const auto stop = [&] {
        stopped = true;
        if (running) running->Cancel();
    };
    stopSignals.Connect(stop);

    qint64 accepted = 0;
    bool outputClosed = false;
    TCliExit exitCode = TCliExit::Error;
    QByteArray buffer; // reused: printing must not cost an allocation per file
    const auto print = [&](const std::vector<RFile>& files) {
        accepted += qint64(files.size());
        cliExport.Keep(files);
        // An export or the diff of a preview takes standard output.
        if (files.empty() || outputClosed || cliExport.ToStandardOutput() || preview) return;
        buffer.clear();
        for (const RFile& file : files)
            AppendRecord(buffer, file, printRows, recordEnd);
        // Nobody reads the names any more (a closed pipe): the search ends as if cancelled.
        if (std::fwrite(buffer.constData(), 1, size_t(buffer.size()), out) != size_t(buffer.size()) ||
            std::fflush(out) != 0) {
            outputClosed = true;
            stop();
        }
    };
    const auto onSignal = [&](TSearchThread* search, RResults& results, bool&) {
        // Problems go out as they happen, so that a script sees them next to the names.
        PrintProtocol(err, *search);
        // A signal that came while this thread was writing is seen here at the latest.
        if (TStopSignals::Requested() && !stopped) stop();
        print(results.ResultList);
    };
    // Between the signals the files are taken as they come: a fast walk finds a hundred thousand
    // files between two signals, and nothing here needs them kept until then.
    QTimer drain;
    QObject::connect(&drain, &QTimer::timeout, [&] {
        if (running) print(running->ResultList());
    });
    const auto onTerminate = [&](TSearchThread* search) {
        drain.stop();
        running = nullptr; // it frees itself after this
        if (TStopSignals::Requested()) stopped = true;
        PrintProtocol(err, *search);
        const RResults counts = search->Counts();
        if (printCounts) PrintCounts(err, counts);
        const QString fatal = search->FatalError();
        if (!fatal.isEmpty()) WriteErrorLine(err, fatal);
        std::fflush(err);
        exitCode = !fatal.isEmpty()      ? TCliExit::Error
                   : stopped             ? TCliExit::Interrupted
                   : HadProblems(counts) ? TCliExit::Problems
                   : accepted > 0        ? TCliExit::Found
                                         : TCliExit::NothingFound;
        if (preview && fatal.isEmpty() && !stopped && !preview->Write(out, err, outputClosed))
            exitCode = outputClosed ? TCliExit::Interrupted : TCliExit::Problems;
        QString exportError;
        if (fatal.isEmpty() && !stopped && !cliExport.Write(options, search->Results(), out, exportError)) {
            WriteErrorLine(err, exportError);
            exitCode = TCliExit::Error;
        }
        QCoreApplication::exit(0);
    };
    running = new TSearchThread(options, onSignal, nullptr, onTerminate, 200); // frees itself
    drain.start(20);
    if (TStopSignals::Requested()) stop();
    QCoreApplication::exec();
    return exitCode;
}

} // namespace Ostwerk
