#include "ui/result/result_sort.h"

#include "platform/file_utils.h"
#include "ui/result/result_cells.h"
#include "ui/result/result_columns.h"
#include "ui/result/result_paths.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <memory>

namespace Ostwerk {

namespace {

struct RNodeKey {
    bool IsDirectory = false;
    qint64 Value = 0; // the column's value, or the rank of its text
    int Tie = 0;      // rank of the file name ignoring case
};

enum class TTextOrder { toIgnoreCase, toExact, toPath, toName };

// Ranks of texts: equal texts (in the order's sense) share a rank, ranks follow the order. Each
// distinct text is collated once.
class TTextRanks {
public:
    explicit TTextRanks(TTextOrder order) : FOrder(order) {
        FIgnoreCase.setCaseSensitivity(Qt::CaseInsensitive);
        FWithCase.setCaseSensitivity(Qt::CaseSensitive);
    }

    int Add(const QString& text) { // an id, to be turned into a rank by Rank()
        const auto it = FIds.constFind(text);
        if (it != FIds.constEnd()) return it.value();
        const int id = int(FTexts.size());
        FIds.insert(text, id);
        FTexts.push_back(text);
        return id;
    }

    // Rank of each id, in id order.
    std::vector<int> Ranks() const {
        const size_t n = FTexts.size();
        std::vector<int> order(n);
        for (size_t i = 0; i < n; ++i) order[i] = int(i);
        std::vector<int> ranks(n);
        if (n == 0) return ranks;
        std::function<int(int, int)> compare;
        std::vector<QCollatorSortKey> insensitive;
        std::vector<QCollatorSortKey> sensitive;
        switch (FOrder) {
        case TTextOrder::toPath:
            compare = [this](int a, int b) { return ComparePaths(FTexts[size_t(a)], FTexts[size_t(b)]); };
            break;
        case TTextOrder::toIgnoreCase:
        case TTextOrder::toName:
            insensitive = Keys(FIgnoreCase);
            if (FOrder == TTextOrder::toName) sensitive = Keys(FWithCase);
            compare = [&](int a, int b) {
                if (const int c = insensitive[size_t(a)].compare(insensitive[size_t(b)])) return c;
                if (FOrder == TTextOrder::toIgnoreCase) return 0;
                // A name is a path of one piece: then by case, then code units.
                if (const int c = sensitive[size_t(a)].compare(sensitive[size_t(b)])) return c;
                return FTexts[size_t(a)].compare(FTexts[size_t(b)]);
            };
            break;
        case TTextOrder::toExact:
            compare = [this](int a, int b) { return FTexts[size_t(a)].compare(FTexts[size_t(b)]); };
            break;
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
        int rank = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 && compare(order[i - 1], order[i]) != 0) ++rank;
            ranks[size_t(order[i])] = rank;
        }
        return ranks;
    }

private:
    std::vector<QCollatorSortKey> Keys(const QCollator& collator) const {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(FTexts.size());
        for (const QString& text : FTexts) keys.push_back(collator.sortKey(text));
        return keys;
    }

    TTextOrder FOrder;
    QCollator FIgnoreCase;
    QCollator FWithCase;
    QHash<QString, int> FIds;
    std::vector<QString> FTexts;
};

// Doubles as integers of the same order.
qint64 TimeKey(double value) {
    const auto bits = std::bit_cast<qint64>(value);
    return bits < 0 ? bits ^ std::numeric_limits<qint64>::max() : bits;
}

TTextOrder TextOrderOf(int column) {
    switch (column) {
    case rsFile:
        return TTextOrder::toName;
    case rsEncodingName:
    case rsEncodingMIME:
        return TTextOrder::toExact;
    case rsPath:
        return TTextOrder::toPath;
    default:
        return TTextOrder::toIgnoreCase;
    }
}

const QString& FileText(const RFile& file, int column, QString& buffer) {
    switch (column) {
    case rsFile:
        return file.Filename;
    case rsFileAlt:
        return file.AlternateName;
    case rsExtension:
        return file.Extension;
    case rsFiletype:
        return file.TypeName;
    case rsSymLink:
        return file.SymLink;
    case rsPath:
        return file.Path;
    case rsEncodingName:
        return buffer = file.EncodingName();
    case rsEncodingMIME:
        return buffer = file.MIMEName();
    default:
        return buffer = QString();
    }
}

// The numeric value of a file in a numeric column; false for the text columns.
bool FileNumber(const RFile& file, int column, qint64& value) {
    switch (column) {
    case rsFound:
        value = file.Found;
        return true;
    case rsFoundRows:
        value = FoundRowsCount(file.FoundRows);
        return true;
    case rsSize:
        value = file.Size;
        return true;
    case rsCreateTime:
        value = TimeKey(file.CreateTime);
        return true;
    case rsWriteTime:
        value = TimeKey(file.WriteTime);
        return true;
    case rsAccessTime:
        value = TimeKey(file.AccessTime);
        return true;
    case rsAttr:
        value = file.Attr;
        return true;
    default:
        return false;
    }
}

int Sign(qint64 a, qint64 b) { return a < b ? -1 : a > b ? 1 : 0; }

} // namespace

TqimTreeModel::TCompareFunc PrepareResultCompare(const RResultSortInput& aInput, int aColumn) {
    const TqimTreeModel& model = aInput.Model;
    const int count = model.NodeCount();
    auto keys = std::make_shared<std::vector<RNodeKey>>(size_t(count));
    const bool fileColumn = aColumn >= 0 && aColumn < ResultFileColumnCount;

    TTextRanks values(TextOrderOf(aColumn));
    TTextRanks names(TTextOrder::toIgnoreCase);
    TTextRanks directories(aInput.DirectoriesAsPaths ? TTextOrder::toPath : TTextOrder::toIgnoreCase);
    std::vector<int> valueIds(size_t(count), -1);
    std::vector<int> nameIds(size_t(count), -1);
    std::vector<int> directoryIds(size_t(count), -1);
    QString buffer;
    for (TNode node = 0; node < count; ++node) {
        RNodeKey& key = (*keys)[size_t(node)];
        const int index = model.NodeIndex(node);
        if (model.NodeType(node) == ntDirectory) {
            key.IsDirectory = true;
            if (aColumn == rsFile) directoryIds[size_t(node)] = directories.Add(aInput.DirectoryText(index));
            continue;
        }
        if (index < 0 || size_t(index) >= aInput.Files.size()) continue; // no record: sorts as empty
        const RFile& file = aInput.Files[size_t(index)];
        nameIds[size_t(node)] = names.Add(file.Filename);
        if (!fileColumn || FileNumber(file, aColumn, key.Value)) continue;
        valueIds[size_t(node)] = values.Add(FileText(file, aColumn, buffer));
    }
    const std::vector<int> valueRanks = values.Ranks();
    const std::vector<int> nameRanks = names.Ranks();
    const std::vector<int> directoryRanks = directories.Ranks();
    for (size_t node = 0; node < size_t(count); ++node) {
        RNodeKey& key = (*keys)[node];
        if (directoryIds[node] >= 0) key.Value = directoryRanks[size_t(directoryIds[node])];
        if (valueIds[node] >= 0) key.Value = valueRanks[size_t(valueIds[node])];
        if (nameIds[node] >= 0) key.Tie = nameRanks[size_t(nameIds[node])];
    }

    return [keys](TNode a, TNode b, int column) {
        const RNodeKey& ka = (*keys)[size_t(a)];
        const RNodeKey& kb = (*keys)[size_t(b)];
        if (ka.IsDirectory != kb.IsDirectory) return ka.IsDirectory ? -1 : 1;
        const int order = Sign(ka.Value, kb.Value);
        if (order != 0 || ka.IsDirectory || column == rsFile) return order;
        return Sign(ka.Tie, kb.Tie);
    };
}

} // namespace Ostwerk
