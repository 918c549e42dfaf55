/*
 * Writes a unified diff between a file's bytes and the result of applying byte-range edits to
 * them, which must come in ascending, non-overlapping order. Edits on the same lines form a group
 * whose new lines are rebuilt from the original text. Groups whose context would meet share one
 * hunk. Each hunk header's new start is shifted by the line count change of the hunks before it.
 */
#include "engine/unified_diff.h"

#include "platform/lossless_utf8.h"

#include <algorithm>

namespace Ostwerk {

namespace {

// Lines [First, Last] of the original become NewLines.
struct RGroup {
    qsizetype First = 0;
    qsizetype Last = 0;
    std::vector<QByteArray> NewLines;
};

// Each '\n' stays with its line, so "a\nb" gives "a\n" and "b" and a last line without newline can
// still be recognised.
std::vector<QByteArray> SplitAtLf(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf('\n', start);
        const qsizetype end = lf < 0 ? text.size() : lf + 1;
        lines.push_back(text.mid(start, end - start));
        start = end;
    }
    return lines;
}

void AppendLine(QByteArray& out, char mark, const QByteArray& line) {
    out += mark;
    out += line;
    if (!line.endsWith('\n')) out += "\n\\ No newline at end of file\n";
}

// Counts start from 1: a side starting at 0 with 3 lines gives "1,3", while an empty side at 5
// gives "5,0".
QByteArray Range(qsizetype start, qsizetype count) {
    // An empty side names the line before it, as diff does.
    return QByteArray::number(count == 0 ? start : start + 1) + ',' + QByteArray::number(count);
}

} // namespace

QByteArray UnifiedDiff(const QString& path, const QByteArray& original,
                       const std::vector<RReplacementEdit>& edits, int context) {
    if (edits.empty()) return {};
    std::vector<qsizetype> starts; // where each line of the original starts
    for (qsizetype at = 0; at < original.size();) {
        starts.push_back(at);
        const qsizetype lf = original.indexOf('\n', at);
        at = lf < 0 ? original.size() : lf + 1;
    }
    const auto lineOf = [&starts](qint64 offset) {
        return qsizetype(std::upper_bound(starts.begin(), starts.end(), qsizetype(offset)) - starts.begin()) -
               1;
    };
    const auto lineEnd = [&](qsizetype line) {
        return line + 1 < qsizetype(starts.size()) ? starts[size_t(line + 1)] : original.size();
    };

    // Edits on the same lines form one group; its new text is the old lines with the edits applied.
    std::vector<RGroup> groups;
    for (size_t i = 0; i < edits.size();) {
        RGroup group;
        group.First = lineOf(edits[i].Begin);
        // End - 1 is the last replaced byte, so an edit ending just after a newline stays on its
        // own line; an insertion, where Begin equals End, uses Begin's line.
        group.Last = lineOf(std::max(edits[i].Begin, edits[i].End - 1));
        size_t j = i + 1;
        while (j < edits.size() && lineOf(edits[j].Begin) <= group.Last) {
            group.Last = std::max(group.Last, lineOf(std::max(edits[j].Begin, edits[j].End - 1)));
            ++j;
        }
        QByteArray text;
        qint64 at = starts[size_t(group.First)];
        for (size_t k = i; k < j; ++k) {
            text += original.mid(at, edits[k].Begin - at);
            text += edits[k].Bytes;
            at = edits[k].End;
        }
        // The rest of the last touched line is kept, so the new lines end where the old ones did.
        text += original.mid(at, lineEnd(group.Last) - at);
        group.NewLines = SplitAtLf(text);
        groups.push_back(std::move(group));
        i = j;
    }

    QByteArray pathBytes = EncodeUtf8Lossless(path);
    // A leading slash is dropped so the headers read "a/x" and not "a//x".
    if (pathBytes.startsWith('/')) pathBytes.remove(0, 1);
    QByteArray out = "--- a/" + pathBytes + "\n+++ b/" + pathBytes + "\n";
    const qsizetype lineCount = qsizetype(starts.size());
    qsizetype delta = 0; // new lines minus old lines before the hunk
    for (size_t g = 0; g < groups.size();) {
        // Groups whose context would touch share a hunk.
        size_t h = g + 1;
        // The gap is the count of unchanged lines between two groups; with context 3, a gap of 6
        // or fewer would make their contexts meet, so both go into one hunk.
        while (h < groups.size() && groups[h].First - groups[h - 1].Last - 1 <= 2 * context)
            ++h;
        const qsizetype from = std::max<qsizetype>(0, groups[g].First - context);
        const qsizetype to = std::min(lineCount - 1, groups[h - 1].Last + context);
        QByteArray body;
        qsizetype newCount = 0;
        qsizetype line = from;
        for (size_t k = g; k < h; ++k) {
            for (; line < groups[k].First; ++line, ++newCount)
                AppendLine(body, ' ',
                           original.mid(starts[size_t(line)], lineEnd(line) - starts[size_t(line)]));
            for (; line <= groups[k].Last; ++line)
                AppendLine(body, '-',
                           original.mid(starts[size_t(line)], lineEnd(line) - starts[size_t(line)]));
            for (const QByteArray& added : groups[k].NewLines)
                AppendLine(body, '+', added);
            newCount += qsizetype(groups[k].NewLines.size());
        }
        for (; line <= to; ++line, ++newCount)
            AppendLine(body, ' ', original.mid(starts[size_t(line)], lineEnd(line) - starts[size_t(line)]));
        const qsizetype oldCount = to - from + 1;
        // delta moves the new start: a hunk that turns 1 line into 3 adds 2, so the next hunk's +
        // side starts 2 lines later.
        out += "@@ -" + Range(from, oldCount) + " +" + Range(from + delta, newCount) + " @@\n";
        out += body;
        delta += newCount - oldCount;
        g = h;
    }
    return out;
}

} // namespace Ostwerk
