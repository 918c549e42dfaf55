#pragma once
// The file filters: masks, attributes, dates and sizes, tested in a fixed order.
#include "engine/mask.h"
#include "engine/search_types.h"

#include <QStringView>
#include <vector>

namespace Ostwerk {

// Which filter rejected a file; each has its own counter in the search.
enum class TFileRejection {
    None,
    MaskExclude,
    MaskInclude,
    AttributesExclude,
    AttributesInclude,
    DateExclude,
    DateInclude,
    SizeExclude,
    SizeInclude
};

// File masks: pieces split at ";" and ","; a piece exactly "*.*" matches every name. Otherwise name and piece
// are split at their last "." into base and extension (dot included; no dot gives the extension "."), and the
// name matches when the base matches the base mask and the extension the extension mask.
class TFileMaskList {
public:
    TFileMaskList() = default;
    // Throws EArgumentError for a piece holding a character that no file name can hold, and EMaskError for a
    // malformed piece; every piece is compiled, so the errors do not depend on a "*.*" piece.
    explicit TFileMaskList(const QString& text);

    bool IsEmpty() const { return FEmpty; }
    bool Matches(QStringView fileName) const;

private:
    struct TPiece {
        TMask Base;
        TMask Extension;
        bool AnyBase;      // the base mask is exactly "*.*"
        bool AnyExtension; // the extension mask is exactly "*.*"
    };

    bool FEmpty = true;
    bool FMatchesAll = false;
    std::vector<TPiece> FPieces;
};

// The twelve file tests in their fixed order; the first failing one decides.
class TFileFilter {
public:
    // Compiles the masks once; throws as TFileMaskList does.
    explicit TFileFilter(const RSearchOptions& options);

    TFileRejection Test(const RFile& file) const;

private:
    TFileMaskList FExcludeMasks;
    TFileMaskList FIncludeMasks;
    TFileAttributes FAttributesExclude;
    TFileAttributes FAttributesInclude;
    TDateTime FDateStartExclude;
    TDateTime FDateEndExclude;
    TDateTime FDateStartInclude;
    TDateTime FDateEndInclude;
    quint64 FMinSizeExclude;
    quint64 FMaxSizeExclude;
    quint64 FMinSizeInclude;
    quint64 FMaxSizeInclude;
};

} // namespace Ostwerk
