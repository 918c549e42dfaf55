// Filter and search runs of the virtual string tree.
#include "engine/find_text.h"
#include "ui/app/keyboard.h"
#include "ui/components/virtual_string_tree.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>

namespace Ostwerk {

namespace {

// Pending events are processed after this many cells of a run, so Esc, typing and closing cancel it.
// A count, not a clock: the same keys cancel at the same row on a fast and on a slow machine.
constexpr quint32 CellsPerPump = 2048;

// Undoes the run's suspended painting and wait cursor however the run ends.
class TRunEnd {
public:
    // The destructor runs the stored action once when the object goes out of scope; Dismiss drops
    // it so nothing runs.
    TRunEnd(std::function<void()> end) : FEnd(std::move(end)) {}
    ~TRunEnd() {
        if (FEnd) FEnd();
    }
    void Dismiss() { FEnd = nullptr; }

private:
    std::function<void()> FEnd;
};

} // namespace

// The counter lives in the tree across runs: calls that leave it below 2048 return true at once,
// and the call that reaches 2048 resets it and processes events. The result is false only when the
// tree was deleted during processEvents, which nulls the guard.
bool TqimVirtualStringTree::PumpEvents(const QPointer<TqimVirtualStringTree>& guard) {
    if (++FCellsSincePump < CellsPerPump) return true;
    FCellsSincePump = 0;
    QCoreApplication::processEvents();
    return !guard.isNull();
}

TNode TqimVirtualStringTree::FirstShown() const {
    return FModel->NodeOf(FModel->index(0, 0));
}

// Empty text clears the filter, beeps and repaints, with no handler or signal. Otherwise the node
// to keep in view is the focused one, else the first selected, else the row at the viewport's top.
// The end action runs on every return, including the early ones inside the loop; it captures keep,
// completed and generation by reference.
void TqimVirtualStringTree::DoFilter(const QString& aFilterText) {
    FFilterText = aFilterText;
    FFilterCount = 0;
    if (FFilterText.isEmpty()) {
        SetqimFiltered(false);
        Beep();
        viewport()->update();
        return;
    }
    if (qimOnBeforeFilter) qimOnBeforeFilter(this, FFilterText);
    FFilterMilliseconds = TickCount();
    FInFilter = true;
    WaitCursor();
    BeginUpdate();
    TNode keep = FocusedNode();
    if (keep == NoNode) keep = GetFirstSelected();
    if (keep == NoNode) keep = FModel->NodeOf(indexAt(QPoint(0, 0)));
    // A model change seen during a pump ends the run as cancelled, and the kept node is then
    // dropped.
    const quint64 generation = FModel->Generation();
    const QPointer<TqimVirtualStringTree> guard(this);
    bool completed = false;

    TRunEnd end([&] {
        if (!guard) return;
        EndUpdate();
        DefaultCursor();
        FInFilter = false;
        emit qimOnAfterFilter(TickCount() - FFilterMilliseconds);
        if (!completed) SetqimFiltered(false);
        clearSelection();
        // The kept node survives only if the model is unchanged and the node is not hidden after
        // the run.
        if (generation != FModel->Generation() || FModel->IsHidden(keep)) keep = NoNode;
        TNode target = keep != NoNode ? keep : FirstShown();
        if (target != NoNode) FocusNodeCentered(target);
        FSearchLastFound = NoNode;
    });

    SetqimFiltered(false); // hidden rows must be reachable while the run lasts
    const std::vector<int> columns = VisibleColumnIndexes();
    const TTextFinder finder(FFilterText, false, false);
    // Nodes serve as indexes into this vector, so each node must be below NodeCount().
    std::vector<char> matched(size_t(FModel->NodeCount()), 0);
    bool cancelled = false;
    for (TNode node = FModel->First(); node != NoNode && !cancelled; node = FModel->Next(node)) {
        FModel->SetExpandedMark(node, true);
        const TNode parent = FModel->Parent(node);
        // matched[parent] is set only if the parent was visited earlier in this loop and matched;
        // its children then count as found without a text test, so a match shows its whole
        // subtree.
        const bool viaAncestor = parent != NoNode && matched[size_t(parent)];
        bool found = viaAncestor;
        for (size_t c = 0; !found && c < columns.size(); ++c) {
            if (!PumpEvents(guard)) return; // the tree is gone
            // DoFilterCancel clears FInFilter, for example through Esc handled during a pump; the
            // run then ends as not completed and the end action clears the filter.
            if (!FInFilter || generation != FModel->Generation()) {
                cancelled = true;
                break;
            }
            found = finder.Find(FModel->CellText(node, columns[c]), 0) >= 0;
        }
        if (cancelled) break;
        if (qimOnFilterNode) qimOnFilterNode(this, node, found);
        FModel->SetFilteredMark(node, !found);
        if (!found) continue;
        ++FFilterCount;
        matched[size_t(node)] = 1;
        // A node found through an ancestor has ancestors that are already unfiltered.
        if (viaAncestor) continue;
        // Clears the filtered mark upward until the first ancestor that is already unfiltered.
        // Example: for A > B > C with only C matching, B and then A are cleared; a later matching
        // sibling of C stops at B at once.
        for (TNode p = parent; p != NoNode && FModel->IsFiltered(p); p = FModel->Parent(p))
            FModel->SetFilteredMark(p, false);
    }
    // Only a full run makes the model hide filtered rows and expands everything; a cancelled run
    // leaves its marks, and the end action turns filtering off.
    if (!cancelled) {
        completed = true;
        FModel->SetHidesFiltered(true);
        expandAll();
    }
}

// A running filter stops at its next cell check once FInFilter is false.
void TqimVirtualStringTree::DoFilterCancel() {
    FInFilter = false;
    SetqimFiltered(false);
    emit qimOnFilterCancel();
}

// Wraps at the ends and skips hidden nodes; if every other node is hidden, it returns node itself.
// Example: stepping forward from the last node gives First().
TNode TqimVirtualStringTree::SearchStep(TNode node, bool backward) const {
    TNode next = node;
    do {
        next = backward ? FModel->Prev(next) : FModel->Next(next);
        if (next == NoNode) next = backward ? FModel->Last() : FModel->First();
    } while (next != node && FModel->IsHidden(next));
    return next;
}

// Empty text beeps and repaints, with no handler or signal. The end action focuses the hit and
// remembers it, or beeps when there is none. A repeated search from the last hit steps past it
// first, so F3 moves on to the next match.
void TqimVirtualStringTree::DoSearch(const QString& aSearchText, bool aBackward) {
    FHasFound = false;
    FSearchText = aSearchText;
    FSearchBackward = aBackward;
    if (FSearchText.isEmpty()) {
        Beep();
        viewport()->update();
        return;
    }
    if (qimOnBeforeSearch) qimOnBeforeSearch(this, FSearchText);
    FSearchMilliseconds = TickCount();
    FInSearch = true;
    BeginUpdate();
    const QPointer<TqimVirtualStringTree> guard(this);
    TNode hit = NoNode;

    TRunEnd end([&] {
        if (!guard) return;
        EndUpdate();
        FInSearch = false;
        emit qimOnAfterSearch(TickCount() - FSearchMilliseconds);
        if (hit != NoNode) {
            FHasFound = true;
            FSearchLastFound = hit;
            clearSelection();
            FocusNodeCentered(hit);
        } else {
            FSearchLastFound = NoNode;
            Beep();
        }
        viewport()->update();
    });

    TNode start = FocusedNode();
    if (start != NoNode && FModel->IsHidden(start)) start = NoNode;
    if (start == NoNode) start = aBackward ? FModel->Last() : FModel->First();
    if (start != NoNode && (start == FSearchLastFound || FModel->IsHidden(start)))
        start = SearchStep(start, aBackward);
    std::vector<int> columns = VisibleColumnIndexes();
    // An empty tree or no visible columns ends with no hit, so the end action beeps.
    if (start == NoNode || columns.empty()) return;
    // Backward, the columns of each row are also tested from right to left.
    if (aBackward) std::reverse(columns.begin(), columns.end());

    const TTextFinder finder(FSearchText, false, false);
    const quint64 generation = FModel->Generation();
    TNode node = start;
    do {
        bool found = false;
        for (size_t c = 0; !found && c < columns.size(); ++c) {
            if (!PumpEvents(guard)) return;
            if (!FInSearch || generation != FModel->Generation()) return;
            found = finder.Find(FModel->CellText(node, columns[c]), 0) >= 0;
        }
        if (qimOnSearchNode) qimOnSearchNode(this, node, found);
        if (found) {
            hit = node;
            return;
        }
        // Every shown node is tested at most once; the loop ends when it wraps back to start.
        node = SearchStep(node, aBackward);
    } while (node != start);
}

// Forgetting the last hit lets the next search find the focused row again.
void TqimVirtualStringTree::DoSearchCancel() {
    FInSearch = false;
    FHasFound = false;
    FSearchLastFound = NoNode;
    viewport()->update();
    emit qimOnSearchCancel();
}

} // namespace Ostwerk
