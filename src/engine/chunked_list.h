#pragma once
// A list that grows in large chunks: nothing it holds is moved or copied as it grows, so a list
// of a million records never needs its old and its new size at once, and the chunks are large
// enough to go back to the system whole when the list is freed.
#include <cstddef>
#include <memory>
#include <vector>

namespace Ostwerk {

template <typename T, std::size_t ChunkSize = 4096> class TChunkedList {
public:
    std::size_t size() const { return FSize; }
    void push_back(const T& item) {
        if (FSize % ChunkSize == 0) FChunks.push_back(std::make_unique<T[]>(ChunkSize));
        FChunks.back()[FSize % ChunkSize] = item;
        ++FSize;
    }
    const T& operator[](std::size_t index) const { return FChunks[index / ChunkSize][index % ChunkSize]; }

private:
    std::vector<std::unique_ptr<T[]>> FChunks;
    std::size_t FSize = 0;
};

} // namespace Ostwerk
