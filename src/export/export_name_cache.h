#pragma once
// The written form of the value names a document repeats for every row. The rows hand over the
// same few names in the same order, so the entry after the last one found is tried first; hashing
// every name cost more than writing it.
#include <QString>
#include <deque>
#include <utility>

namespace Ostwerk {

template <class T> class TNameCache {
public:
    // aMake(aName) gives the written form of a name not seen before. The reference lives as long
    // as the cache.
    template <class F> const T& Get(const QString& aName, F&& aMake) {
        const size_t count = FItems.size();
        for (size_t k = 0; k < count; ++k) {
            const size_t i = (FNext + k) % count;
            if (FItems[i].first == aName) {
                FNext = (i + 1) % count;
                return FItems[i].second;
            }
        }
        FItems.emplace_back(aName, aMake(aName));
        FNext = 0;
        return FItems.back().second;
    }

private:
    std::deque<std::pair<QString, T>> FItems; // references stay valid as it grows
    size_t FNext = 0;
};

} // namespace Ostwerk
