#pragma once
// The fixed entries of the main window's four size lists: labels and the byte count of each.
#include <QString>
#include <QStringList>
#include <vector>

namespace Ostwerk {

using TSizeArray = std::vector<quint64>;

// 0 (no limit), then 1, 10 and 100 of B, KB, MB, GB and TB in powers of 1024: 16 entries.
TSizeArray BuildSizeArray();
// The labels of the entries, the first one being noLimitText ("<alle>" or "<keine>").
QStringList SizeListLabels(const QString& noLimitText);

// The entry holding exactly bytes; 0 (no limit) when none does.
int SizeIndexOf(const TSizeArray& sizes, quint64 bytes);
// The largest entry of at most bytes.
int MinSizeIndexFor(const TSizeArray& sizes, quint64 bytes);
// The smallest entry of at least bytes; current when bytes exceeds every entry.
int MaxSizeIndexFor(const TSizeArray& sizes, quint64 bytes, int current);

} // namespace Ostwerk
