#pragma once
// The unified diff of a replacement, as diff -u with one line of context writes it: lines end at
// LF bytes only, as patch reads them, so CR LF and lone CR stay inside the lines and UTF-16 text
// is cut at its 0x0A bytes; the result applies with patch and gives the replaced file exactly.
#include "engine/replacement_preview.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace Ostwerk {

// original: the file's bytes; edits: ascending and not overlapping. The header names the file
// "a/<path>" and "b/<path>" without a leading "/".
QByteArray UnifiedDiff(const QString& path, const QByteArray& original,
                       const std::vector<RReplacementEdit>& edits, int context = 1);

} // namespace Ostwerk
