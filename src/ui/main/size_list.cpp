/*
 * Builds the byte counts and the labels of the size drop-downs in one shared order, so an index
 * chosen in a list picks the byte count at the same index. The look-ups turn a byte count back
 * into an index.
 */
#include "ui/main/size_list.h"

namespace Ostwerk {

namespace {
const char* const UnitNames[]{"B", "KB", "MB", "GB", "TB"};
} // namespace

TSizeArray BuildSizeArray() {
    // Index 0 holds 0, the no-limit entry; SizeIndexOf and MinSizeIndexFor fall back to it.
    TSizeArray sizes{0};
    quint64 unit = 1;
    // unit grows by 1024 after each unit name: index 4 is 1 KB = 1024 and index 5 is 10240.
    for (int u = 0; u < int(std::size(UnitNames)); ++u, unit *= 1024)
        for (quint64 factor : {1, 10, 100})
            sizes.push_back(factor * unit);
    return sizes;
}

QStringList SizeListLabels(const QString& noLimitText) {
    QStringList labels{noLimitText};
    // Leading blanks align the numbers of the drop-down.
    for (const char* unit : UnitNames)
        for (const char* number : {"    1 ", "  10 ", "100 "})
            labels.append(QLatin1String(number) + QLatin1String(unit));
    return labels;
}

int SizeIndexOf(const TSizeArray& sizes, quint64 bytes) {
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] == bytes) return int(i);
    return 0;
}

int MinSizeIndexFor(const TSizeArray& sizes, quint64 bytes) {
    // Searches from the top and stops above index 0. For 5000 bytes it returns index 4 (1024);
    // below 1 byte it returns 0.
    for (int i = int(sizes.size()) - 1; i > 0; --i)
        if (sizes[i] <= bytes) return i;
    return 0;
}

int MaxSizeIndexFor(const TSizeArray& sizes, quint64 bytes, int current) {
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] >= bytes) return int(i);
    return current;
}

} // namespace Ostwerk
