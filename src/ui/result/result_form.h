#pragma once
// The window in which one search runs and its results are shown.
#include "engine/search_types.h"
#include "settings/search_history.h"
#include <QList>
#include <QWidget>

namespace Ostwerk {

class TSearchThread;

class TfmResult : public QWidget {
    Q_OBJECT
public:
    // A top-level window that frees itself when closed.
    explicit TfmResult(QWidget* parent = nullptr);
    ~TfmResult() override;

    // Copies the criteria, shows the window and runs the search.
    void Start(const RGrepOptions& aGrepOptions);
    // Start without running a search: criteria, summary, columns, window shown.
    void Prepare(const RGrepOptions& aGrepOptions);
    // Repeats the search; a running search is canceled and awaited first.
    void RunSearch();
    bool IsSearchRunning() const;

    // Progress handler of the search: counters, time text, delivered files appended.
    void RefreshProgress(TSearchThread* aSender, RResults& aResults, bool& aCancel);
    // What the window does when its search has ended, given that search's final results.
    void FinishRun(const RResults& aResults);

    // The open result windows, oldest first.
    static QList<TfmResult*> Windows();
};

} // namespace Ostwerk
