/*
 * Turns the mask texts of the search options into split pieces and tests each file against masks,
 * attributes, write date and size, returning the first filter that rejects it. Mask pieces and
 * file names are split the same way, so base and extension are compared separately. Test runs each
 * group's exclude test before its include test, and a zero bound leaves its test out.
 */
#include "engine/file_filter.h"

#include "base/errors.h"

namespace Ostwerk {

namespace {

constexpr QStringView AnyName = u"*.*";

// The extension runs from the last "." to the end; without a dot it stands as "." so that "*" (no dot) only
// matches names without an extension.
inline void SplitName(QStringView name, QStringView& base, QStringView& extension) {
    // Example: "report.tar.gz" gives base "report.tar" and extension ".gz"; "README" gives base
    // "README" and extension "."; ".profile" gives an empty base and extension ".profile".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
        base = name;
        extension = u".";
    } else {
        base = name.left(dot);
        extension = name.mid(dot);
    }
}

// Only "/" and NUL count; a piece holding one throws before its masks are built.
bool HasInvalidNameCharacter(const QString& piece) {
    for (const QChar c : piece)
        if (c == QLatin1Char('/') || c.unicode() == 0) return true;
    return false;
}

} // namespace

// FEmpty comes from the raw text, so IsEmpty reports whether any mask text was given, not how many
// pieces it split into.
TFileMaskList::TFileMaskList(const QString& text) : FEmpty(text.isEmpty()) {
    const QStringList pieces = SplitList(text);
    FPieces.reserve(size_t(pieces.size()));
    for (const QString& piece : pieces) {
        if (HasInvalidNameCharacter(piece))
            throw EArgumentError(QStringLiteral("Ungültige Zeichen im Dateinamen"));
        if (piece == AnyName) FMatchesAll = true;
        QStringView base, extension;
        SplitName(piece, base, extension);
        FPieces.push_back(
            {TMask(base.toString()), TMask(extension.toString()), base == AnyName, extension == AnyName});
    }
}

bool TFileMaskList::Matches(QStringView fileName) const {
    if (FMatchesAll) return true;
    QStringView base, extension;
    SplitName(fileName, base, extension);
    // Pieces are tried in list order; the first one accepting both halves decides, and none
    // accepting gives false.
    for (const TPiece& piece : FPieces)
        if ((piece.AnyBase || piece.Base.Matches(base)) &&
            (piece.AnyExtension || piece.Extension.Matches(extension)))
            return true;
    return false;
}

TFileFilter::TFileFilter(const RSearchOptions& options)
    : FExcludeMasks(options.FileExcludeMask), FIncludeMasks(options.FileIncludeMask),
      FAttributesExclude(options.AttributesExclude), FAttributesInclude(options.AttributesInclude),
      FDateStartExclude(options.DateStartExclude), FDateEndExclude(options.DateEndExclude),
      FDateStartInclude(options.DateStartInclude), FDateEndInclude(options.DateEndInclude),
      FMinSizeExclude(quint64(options.MinSizeExclude)), FMaxSizeExclude(quint64(options.MaxSizeExclude)),
      FMinSizeInclude(quint64(options.MinSizeInclude)), FMaxSizeInclude(quint64(options.MaxSizeInclude)) {}

TFileRejection TFileFilter::Test(const RFile& file) const {
    if (!FExcludeMasks.IsEmpty() && FExcludeMasks.Matches(file.Filename)) return TFileRejection::MaskExclude;
    if (!FIncludeMasks.IsEmpty() && !FIncludeMasks.Matches(file.Filename)) return TFileRejection::MaskInclude;

    const TFileAttributes attributes = file.Attributes();
    if (!FAttributesExclude.IsEmpty() && attributes.ContainsAll(FAttributesExclude))
        return TFileRejection::AttributesExclude;
    if (!FAttributesInclude.IsEmpty() && !attributes.ContainsAll(FAttributesInclude))
        return TFileRejection::AttributesInclude;

    const TDateTime written = file.WriteTime;
    // Each exclude bound works alone: a start of 45000 rejects every file written at day 45000 or
    // later, and an end rejects every file written at or before it.
    if (FDateStartExclude > 0 && written >= FDateStartExclude) return TFileRejection::DateExclude;
    if (FDateEndExclude > 0 && written <= FDateEndExclude) return TFileRejection::DateExclude;
    if (FDateStartInclude != 0 && written < FDateStartInclude) return TFileRejection::DateInclude;
    if (FDateEndInclude != 0 && written > FDateEndInclude) return TFileRejection::DateInclude;

    // Unsigned, so a negative bound or size counts as a huge byte count.
    const quint64 size = quint64(file.Size);
    // Example: with MinSizeExclude 1000 a file of 1500 bytes is rejected as SizeExclude; with
    // MinSizeInclude 2000 the same file is rejected as SizeInclude.
    if (FMinSizeExclude != 0 && size >= FMinSizeExclude) return TFileRejection::SizeExclude;
    if (FMaxSizeExclude != 0 && size <= FMaxSizeExclude) return TFileRejection::SizeExclude;
    if (FMinSizeInclude != 0 && size < FMinSizeInclude) return TFileRejection::SizeInclude;
    if (FMaxSizeInclude != 0 && size > FMaxSizeInclude) return TFileRejection::SizeInclude;
    return TFileRejection::None;
}

} // namespace Ostwerk
