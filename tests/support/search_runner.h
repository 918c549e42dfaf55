#pragma once
// Runs a search to its end on the test's event loop and collects what it delivered.
#include "engine/search_thread.h"
#include "support/qt_printers.h"

#include <functional>

namespace Ostwerk::Test {

struct RSearchRun {
    std::vector<RResults> Snapshots; // every snapshot, the initial one first
    std::vector<RFile> Files;        // all delivered files, in delivery order
    RResults Final;                  // the last snapshot
    QStringList Log;
    QString FatalError;
    bool TerminateCalled = false;

    QStringList FileNames() const; // full names, sorted
};

// onSignal may set the cancel flag; it runs after the run recorded the snapshot.
RSearchRun RunSearch(const RSearchOptions& options,
                     std::function<void(TSearchThread*, const RResults&, bool&)> onSignal = {},
                     quint16 signalRate = 200, QThreadPool* workerPool = nullptr);

} // namespace Ostwerk::Test
