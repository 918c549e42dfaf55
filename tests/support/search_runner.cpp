/*
 * Runs a TSearchThread to its end on a local event loop and gathers what its callbacks deliver
 * into an RSearchRun. The signal callback records each snapshot and its files before the test's
 * own handler runs. The terminate callback takes the final results, log and fatal error and quits
 * the loop. A one-minute timer exits the loop with code 1, which is turned into an exception, so a
 * stuck search fails the test instead of hanging it.
 */
#include "support/search_runner.h"

#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

namespace Ostwerk::Test {

QStringList RSearchRun::FileNames() const {
    QStringList names;
    for (const RFile& file : Files) names << file.PathFileName();
    // Sorting makes the list independent of the order in which workers delivered their files.
    names.sort();
    return names;
}

RSearchRun RunSearch(const RSearchOptions& options,
                     std::function<void(TSearchThread*, const RResults&, bool&)> onSignal, quint16 signalRate,
                     QThreadPool* workerPool) {
    RSearchRun run;
    QEventLoop loop;
    const auto signal = [&](TSearchThread* sender, RResults& results, bool& cancel) {
        run.Snapshots.push_back(results);
        run.Files.insert(run.Files.end(), results.ResultList.begin(), results.ResultList.end());
        if (onSignal) onSignal(sender, results, cancel);
    };
    const auto terminate = [&](TSearchThread* sender) {
        run.TerminateCalled = true;
        run.Final = sender->Results(); // its file list is empty unless a file escaped the final signal
        run.Files.insert(run.Files.end(), run.Final.ResultList.begin(), run.Final.ResultList.end());
        run.Log = sender->Log();
        run.FatalError = sender->FatalError();
        loop.quit();
    };
    new TSearchThread(options, signal, nullptr, terminate, signalRate, workerPool);
    QTimer::singleShot(60000, &loop, [&] { loop.exit(1); });
    if (loop.exec() != 0) throw std::runtime_error("search did not end within a minute");
    return run;
}

} // namespace Ostwerk::Test
