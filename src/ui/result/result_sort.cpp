#include "ui/result/result_sort.h"

#include "platform/file_utils.h"
#include "ui/result/result_cells.h"
#include "ui/result/result_columns.h"
#include "ui/result/result_paths.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <bit>
#include <deque>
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

// Ranks of texts: texts equal in the order's sense share a rank, ranks follow the order. Texts
// are collated through sort keys, one per text; slow path comparisons run once per distinct path.
class TTextRanks {
public:
    explicit TTextRanks(TTextOrder order) : FOrder(order) {
        FIgnoreCase.setCaseSensitivity(Qt::CaseInsensitive);
        FWithCase.setCaseSensitivity(Qt::CaseSensitive);
    }

    // An id, to be turned into a rank by Ranks(). The text must stay until then: a million
    // file names are not copied for one sort.
    int Add(QStringView text) { return AddText(text, FOrder == TTextOrder::toPath); }
    // A text made for the sort: kept by the ranks when it is new.
    int AddCopy(QStringView text) { return AddText(text, true); }
    // Forgets the texts, keeps the collators.
    void Clear() {
        FIds.clear();
        FTexts.clear();
        FCopies.clear();
    }

    // Rank of each id, in id order.
    std::vector<int> Ranks() const {
        switch (FOrder) {
        case TTextOrder::toPath:
            return RanksBy(
                [this](int a, int b) { return ComparePaths(FCopies[size_t(a)], FCopies[size_t(b)]); });
        case TTextOrder::toExact:
            return RanksBy([this](int a, int b) { return FTexts[size_t(a)].compare(FTexts[size_t(b)]); });
        case TTextOrder::toIgnoreCase:
        case TTextOrder::toName:
            break;
        }
        std::vector<QCollatorSortKey> keys;
        keys.reserve(FTexts.size());
        for (const QStringView text : FTexts)
            keys.push_back(FIgnoreCase.sortKey(text.toString()));
        if (FOrder == TTextOrder::toIgnoreCase)
            return RanksBy([&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]); });
        // A name is a path of one piece: equal ignoring case, then by case, then by code units.
        return RanksBy([&](int a, int b) {
            if (const int c = keys[size_t(a)].compare(keys[size_t(b)])) return c;
            if (const int c = FWithCase.compare(FTexts[size_t(a)], FTexts[size_t(b)])) return c;
            return FTexts[size_t(a)].compare(FTexts[size_t(b)]);
        });
    }

private:
    int AddText(QStringView text, bool copy) {
        // Files come directory by directory, so neighbours often share a text.
        if (!FTexts.empty() && FTexts.back() == text) return int(FTexts.size()) - 1;
        // Equal texts share an id: each distinct text is collated once.
        const auto it = FIds.constFind(text);
        if (it != FIds.constEnd()) return it.value();
        FTexts.push_back(copy ? QStringView(FCopies.emplace_back(text.toString())) : text);
        FIds.insert(FTexts.back(), int(FTexts.size()) - 1);
        return int(FTexts.size()) - 1;
    }

    template <typename TCompare> std::vector<int> RanksBy(const TCompare& compare) const {
        const size_t n = FTexts.size();
        std::vector<int> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
        std::vector<int> ranks(n);
        int rank = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i > 0 && compare(order[i - 1], order[i]) != 0) ++rank;
            ranks[size_t(order[i])] = rank;
        }
        return ranks;
    }

    TTextOrder FOrder;
    QCollator FIgnoreCase;
    QCollator FWithCase;
    QHash<QStringView, int> FIds;
    std::vector<QStringView> FTexts;
    // Keeps its texts in place while it grows; in path order it holds every text, one per id.
    std::deque<QString> FCopies;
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

// The id of a file's text in a text column. Folder and type texts are shared with the list and
// stay while the list is locked; the name lies in the list; the others are copied.
int AddFileText(TTextRanks& ranks, const TCompactFiles& files, int index, const RFile& file, int column) {
    switch (column) {
    case rsFile:
        return ranks.Add(files.Filename(index));
    case rsFileAlt:
        return ranks.AddCopy(file.AlternateName);
    case rsExtension:
        return ranks.Add(file.Extension);
    case rsFiletype:
        return ranks.Add(file.TypeName);
    case rsSymLink:
        return ranks.Add(file.SymLink);
    case rsPath:
        return ranks.Add(file.Path);
    case rsEncodingName:
        return ranks.AddCopy(file.EncodingName());
    case rsEncodingMIME:
        return ranks.AddCopy(file.MIMEName());
    default:
        return ranks.Add(QStringView());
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

int Sign(qint64 a, qint64 b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

TqimTreeModel::TCompareFunc PrepareResultCompare(const RResultSortInput& aInput, int aColumn) {
    const TqimTreeModel& model = aInput.Model;
    auto keys = std::make_shared<std::vector<RNodeKey>>(size_t(model.NodeCount()));
    const bool fileColumn = aColumn >= 0 && aColumn < ResultFileColumnCount;

    TTextRanks values(TextOrderOf(aColumn));
    TTextRanks names(TTextOrder::toIgnoreCase);
    TTextRanks directories(aInput.DirectoriesAsPaths ? TTextOrder::toPath : TTextOrder::toIgnoreCase);
    std::vector<int> valueIds;
    std::vector<int> nameIds;
    std::vector<int> directoryIds;
    RFile file;
    // Only siblings are ever compared, so ranks are made per parent: the texts of one folder are
    // collated together and let go before the next folder's, instead of a million at once.
    const auto rankSiblings = [&](const std::vector<TNode>& siblings) {
        values.Clear();
        directories.Clear();
        valueIds.assign(siblings.size(), -1);
        directoryIds.assign(siblings.size(), -1);
        std::vector<TNode> tied; // files whose names decide between equal values
        for (size_t k = 0; k < siblings.size(); ++k) {
            const TNode node = siblings[k];
            RNodeKey& key = (*keys)[size_t(node)];
            const int index = model.NodeIndex(node);
            if (model.NodeType(node) == ntDirectory) {
                key.IsDirectory = true;
                if (aColumn == rsFile) directoryIds[k] = directories.AddCopy(aInput.DirectoryText(index));
                continue;
            }
            if (!aInput.Files.IsValid(index)) continue; // no record: sorts as empty
            aInput.Files.Read(index, file);
            if (aColumn != rsFile) tied.push_back(node);
            if (!fileColumn || FileNumber(file, aColumn, key.Value)) continue;
            valueIds[k] = AddFileText(values, aInput.Files, index, file, aColumn);
        }
        const std::vector<int> valueRanks = values.Ranks();
        const std::vector<int> directoryRanks = directories.Ranks();
        for (size_t k = 0; k < siblings.size(); ++k) {
            RNodeKey& key = (*keys)[size_t(siblings[k])];
            if (directoryIds[k] >= 0) key.Value = directoryRanks[size_t(directoryIds[k])];
            if (valueIds[k] >= 0) key.Value = valueRanks[size_t(valueIds[k])];
        }
        // Names only decide between files of one value (in list view: of one folder), so they are
        // ranked per value: a million names are never collated at once.
        const auto valueOf = [&](TNode node) { return (*keys)[size_t(node)].Value; };
        std::stable_sort(tied.begin(), tied.end(), [&](TNode a, TNode b) { return valueOf(a) < valueOf(b); });
        for (size_t first = 0; first < tied.size();) {
            size_t end = first + 1;
            while (end < tied.size() && valueOf(tied[end]) == valueOf(tied[first]))
                ++end;
            if (end - first > 1) {
                names.Clear();
                nameIds.clear();
                for (size_t k = first; k < end; ++k)
                    nameIds.push_back(names.Add(aInput.Files.Filename(model.NodeIndex(tied[k]))));
                const std::vector<int> nameRanks = names.Ranks();
                for (size_t k = first; k < end; ++k)
                    (*keys)[size_t(tied[k])].Tie = nameRanks[size_t(nameIds[k - first])];
            }
            first = end;
        }
    };
    rankSiblings(model.Children(NoNode));
    for (TNode node = 0; node < model.NodeCount(); ++node)
        if (model.HasChildren(node)) rankSiblings(model.Children(node));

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
