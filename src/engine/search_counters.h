#pragma once
// The counters of a search in one table: the thread, the snapshot, the command line, the
// exports and the allowed counts all loop over it, so a new counter is one line here.
#include "engine/search_types.h"

#include <array>
#include <cstddef>

namespace Ostwerk {

// The stages a file passes; each stage's allowed count is what is left of its total.
enum class TCounterStage { Directories, Files, Content };
enum class TCounterRole {
    Total,      // what the stage starts from
    Rejected,   // left out by a filter of the stage
    Error,      // left out because it could not be read
    Occurrences // not a number of files: the places the include text was found
};

struct RSearchCounter {
    const char* Name;       // as the command line prints it, the field's name
    const char* ExportName; // as the export documents call it
    qint64 RResults::*Field;
    TCounterStage Stage;
    TCounterRole Role;
    int ExportRank; // the place in the export documents, which list each exclusion before its inclusion
    bool IsSubtracted() const { return Role == TCounterRole::Rejected || Role == TCounterRole::Error; }
};

// In the order of the fields of RResults.
inline constexpr RSearchCounter SearchCounters[] = {
    {"CountDirectoriesFound", "CountDirectoriesFound", &RResults::CountDirectoriesFound,
     TCounterStage::Directories, TCounterRole::Total, 0},
    {"CountDirectoriesExclude", "CountDirectoriesExclude", &RResults::CountDirectoriesExclude,
     TCounterStage::Directories, TCounterRole::Rejected, 1},
    {"CountDirectoriesInclude", "CountDirectoriesInclude", &RResults::CountDirectoriesInclude,
     TCounterStage::Directories, TCounterRole::Rejected, 2},
    {"CountDirectoriesError", "CountDirectoriesError", &RResults::CountDirectoriesError,
     TCounterStage::Directories, TCounterRole::Error, 3},
    {"CountFilesFound", "CountFilesFound", &RResults::CountFilesFound, TCounterStage::Files,
     TCounterRole::Total, 4},
    {"CountFilesMaskExclude", "CountFilesExclude", &RResults::CountFilesMaskExclude, TCounterStage::Files,
     TCounterRole::Rejected, 5},
    {"CountFilesMaskInclude", "CountFilesInclude", &RResults::CountFilesMaskInclude, TCounterStage::Files,
     TCounterRole::Rejected, 6},
    {"CountFilesAttributesExclude", "CountFilesAttributesExclude", &RResults::CountFilesAttributesExclude,
     TCounterStage::Files, TCounterRole::Rejected, 7},
    {"CountFilesAttributesInclude", "CountFilesAttributesInclude", &RResults::CountFilesAttributesInclude,
     TCounterStage::Files, TCounterRole::Rejected, 8},
    {"CountFilesDateExclude", "CountFilesDateExclude", &RResults::CountFilesDateExclude, TCounterStage::Files,
     TCounterRole::Rejected, 9},
    {"CountFilesDateInclude", "CountFilesDateInclude", &RResults::CountFilesDateInclude, TCounterStage::Files,
     TCounterRole::Rejected, 10},
    {"CountFilesSizeExclude", "CountFilesSizeExclude", &RResults::CountFilesSizeExclude, TCounterStage::Files,
     TCounterRole::Rejected, 11},
    {"CountFilesSizeInclude", "CountFilesSizeInclude", &RResults::CountFilesSizeInclude, TCounterStage::Files,
     TCounterRole::Rejected, 12},
    {"CountFilesError", "CountFilesError", &RResults::CountFilesError, TCounterStage::Files,
     TCounterRole::Error, 13},
    {"CountFilesContentInclude", "CountContentInclude", &RResults::CountFilesContentInclude,
     TCounterStage::Content, TCounterRole::Rejected, 15},
    {"CountFilesContentExclude", "CountContentExclude", &RResults::CountFilesContentExclude,
     TCounterStage::Content, TCounterRole::Rejected, 14},
    {"CountFilesContentError", "CountContentError", &RResults::CountFilesContentError, TCounterStage::Content,
     TCounterRole::Error, 16},
    {"CountFilesContentFounds", "CountContentFounds", &RResults::CountFilesContentFounds,
     TCounterStage::Content, TCounterRole::Occurrences, 17},
};
inline constexpr std::size_t SearchCounterCount = std::size(SearchCounters);

// The allowed count of each stage, in stage order; a stage without a total starts from the
// allowed count of the stage before.
struct RAllowedCount {
    TCounterStage Stage;
    const char* Name;
    const char* ExportName;
};
inline constexpr RAllowedCount AllowedCounts[] = {
    {TCounterStage::Directories, "CountDirectoriesAllowed", "CountDirectoriesAllowed"},
    {TCounterStage::Files, "CountFilesAllowed", "CountFilesAllowed"},
    {TCounterStage::Content, "CountFilesContentAllowed", "CountContentAllowed"},
};

// What is left of a stage's total, or of the allowed count before it, after its subtractions.
constexpr qint64 AllowedCount(const RResults& results, TCounterStage stage) {
    qint64 count = 0;
    bool hasTotal = false;
    for (const RSearchCounter& counter : SearchCounters) {
        if (counter.Stage != stage) continue;
        if (counter.Role == TCounterRole::Total) {
            count += results.*counter.Field;
            hasTotal = true;
        } else if (counter.IsSubtracted()) {
            count -= results.*counter.Field;
        }
    }
    if (!hasTotal && stage != TCounterStage::Directories)
        count += AllowedCount(results, TCounterStage(int(stage) - 1));
    return count;
}

// The place of a field in SearchCounters; SearchCounterCount for a field that is no counter.
constexpr std::size_t SearchCounterIndex(qint64 RResults::*field) {
    for (std::size_t i = 0; i < SearchCounterCount; ++i)
        if (SearchCounters[i].Field == field) return i;
    return SearchCounterCount; // no counter
}

static_assert(
    [] {
        bool taken[SearchCounterCount]{};
        for (const RSearchCounter& counter : SearchCounters) {
            const auto rank = std::size_t(counter.ExportRank);
            if (rank >= SearchCounterCount || taken[rank]) return false;
            taken[rank] = true;
        }
        return true;
    }(),
    "every counter needs its own place in the export documents");

// The table in the order of the export documents.
inline constexpr std::array<RSearchCounter, SearchCounterCount> SearchCountersForExport = [] {
    std::array<RSearchCounter, SearchCounterCount> sorted{};
    for (const RSearchCounter& counter : SearchCounters)
        sorted[std::size_t(counter.ExportRank)] = counter;
    return sorted;
}();

} // namespace Ostwerk
