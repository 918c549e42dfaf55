/*
 * Turns the export keys of the command line into settings and writes the collected found files in
 * one of the kinds listed in CliKinds. Parse runs first and creates the settings only when every
 * value is valid, which is what IsActive tests; Keep then gathers files batch by batch, and Write
 * adds the last batch, sorts all files and writes them once. Kinds with an export type go through
 * TExportParams with row and target callbacks, the HTML and RTF kinds through a table writer over
 * a text stream; either writes to a file or to the given stream.
 */
#include "cli/cli_export.h"

#include "base/errors.h"
#include "export/export_document.h"
#include "export/export_kinds.h"
#include "export/export_table.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace Ostwerk {

namespace {

// Each row sets exactly one of Export and Render; Write takes the TExportParams branch when Export
// is set.
struct RCliKind {
    const char* Name;
    std::optional<TExportType> Export;
    std::optional<TRenderType> Render;
};

// Matched exactly against the export value, which Parse reads lowercased, so export=XML selects
// xml.
const RCliKind CliKinds[]{
    {"txt", TExportType::etTXT, {}},
    {"csv-tab", TExportType::etCSVtab, {}},
    {"csv-comma", TExportType::etCSVcolon, {}},
    {"csv-semicolon", TExportType::etCSVsemicolon, {}},
    {"xml", TExportType::etXML, {}},
    {"json", TExportType::etJSON, {}},
    {"html", {}, TRenderType::rtHTML},
    {"rtf", {}, TRenderType::rtRTF},
};

struct RShortEncoding {
    const char* Name;
    TEncodingType Type;
};
// Compared ignoring case, before EncodingTypeByName gets its chance.
const RShortEncoding ShortEncodings[]{
    {"ascii", TEncodingType::etASCII},     {"ansi", TEncodingType::etANSI},
    {"utf8", TEncodingType::etUTF8},       {"utf8-nobom", TEncodingType::etUTF8NoBOM},
    {"utf16le", TEncodingType::etUnicode}, {"utf16be", TEncodingType::etUnicodeBE},
};

// IsExportKey compares against these exactly, and Parse refuses any of them when export is absent.
constexpr const char* ExportKeys[]{"export", "out", "encoding", "header", "fieldnames", "columns", "compact"};

// Writes to a stream it does not close; a short write or a failed flush throws EInOutError, which
// Write turns into its error message.
class TStreamExportTarget : public TExportTarget {
public:
    explicit TStreamExportTarget(std::FILE* aStream) : FStream(aStream) {}
    void Write(const char* data, qsizetype size) override {
        if (std::fwrite(data, 1, size_t(size), FStream) != size_t(size))
            throw EInOutError(QStringLiteral("Die Standardausgabe kann nicht geschrieben werden"));
    }
    void Commit() override {
        if (std::fflush(FStream) != 0)
            throw EInOutError(QStringLiteral("Die Standardausgabe kann nicht geschrieben werden"));
    }

private:
    std::FILE* FStream;
};

// Returns true and leaves aValue at its default when the key is absent; a bare key or 1 sets true,
// 0 sets false, and anything else, such as header=yes, fails with a message naming key and value.
// Unlike the bool reading of TCmdLineList, yes or true is refused here.
bool ParseSwitch(const TCmdLineList& aArgs, const char* aKey, bool& aValue, QString& aError) {
    QString text;
    if (!aArgs.TryGetValue(QLatin1String(aKey), text)) return true;
    if (text.isEmpty() || text == QLatin1String("1")) {
        aValue = true;
    } else if (text == QLatin1String("0")) {
        aValue = false;
    } else {
        aError =
            QStringLiteral("Der Wert von \"%1\" muss 0 oder 1 sein (%1=%2)").arg(QLatin1String(aKey), text);
        return false;
    }
    return true;
}

} // namespace

// Kind points into CliKinds, which has static storage and outlives every settings object.
struct TCliExport::TSettings {
    const RCliKind* Kind = nullptr;
    QString Out; // empty: standard output
    std::optional<TEncodingType> Encoding;
    bool Header = true;
    bool Fieldnames = true;
    bool Compact = false;
    TExportColumns Columns;
    bool IsSearchInclude = false;
};

// Defined here, where TSettings is complete, as the deleter of the unique_ptr requires.
TCliExport::TCliExport() = default;
TCliExport::~TCliExport() = default;

bool TCliExport::IsExportKey(const QString& aKey) {
    return std::any_of(std::begin(ExportKeys), std::end(ExportKeys),
                       [&](const char* key) { return aKey == QLatin1String(key); });
}

bool TCliExport::IsActive() const {
    return FSettings != nullptr;
}

bool TCliExport::ToStandardOutput() const {
    return FSettings && FSettings->Out.isEmpty();
}

// Every check returns before FSettings is set, so a failed Parse leaves the export inactive.
bool TCliExport::Parse(const TCmdLineList& aArgs, bool aIsSearchInclude, QString& aError) {
    QString kindName;
    // Without export, any other export key such as out is an error; with none of them the call
    // succeeds and stays inactive.
    if (!aArgs.TryGetValue(QStringLiteral("export"), kindName, true)) {
        for (const char* key : ExportKeys)
            if (aArgs.ContainsKey(QLatin1String(key))) {
                aError = QStringLiteral("Die Option \"%1\" gilt nur zusammen mit \"export\"")
                             .arg(QLatin1String(key));
                return false;
            }
        return true;
    }
    auto settings = std::make_unique<TSettings>();
    settings->IsSearchInclude = aIsSearchInclude;
    for (const RCliKind& kind : CliKinds)
        if (kindName == QLatin1String(kind.Name)) settings->Kind = &kind;
    if (!settings->Kind) {
        aError =
            QStringLiteral("Unbekannte Export-Art \"%1\" (txt, csv-tab, csv-comma, csv-semicolon, xml, json, "
                           "html oder rtf)")
                .arg(kindName);
        return false;
    }
    aArgs.TryGetValue(QStringLiteral("out"), settings->Out);
    // out=- selects standard output just as a missing out does.
    if (settings->Out == QLatin1String("-")) settings->Out.clear();

    QString encoding;
    // Short names are tried first; otherwise EncodingTypeByName must know the name and give
    // something other than etNone.
    if (aArgs.TryGetValue(QStringLiteral("encoding"), encoding)) {
        TEncodingType type = TEncodingType::etNone;
        for (const RShortEncoding& e : ShortEncodings)
            if (encoding.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0)
                settings->Encoding = e.Type;
        if (!settings->Encoding && EncodingTypeByName(encoding, type) && type != TEncodingType::etNone)
            settings->Encoding = type;
        if (!settings->Encoding) {
            aError = QStringLiteral(
                         "Unbekannte Kodierung \"%1\" (ascii, ansi, utf8, utf8-nobom, utf16le, utf16be)")
                         .arg(encoding);
            return false;
        }
    }
    // The || chain stops at the first bad switch, whose message stays in aError.
    if (!ParseSwitch(aArgs, "header", settings->Header, aError) ||
        !ParseSwitch(aArgs, "fieldnames", settings->Fieldnames, aError) ||
        !ParseSwitch(aArgs, "compact", settings->Compact, aError))
        return false;

    QString columns;
    std::vector<RColumnState> states;
    // Names are split at commas with empty parts dropped and compared trimmed and ignoring case;
    // columns=, leaves no name and is refused, and an unknown name gets a message listing every
    // known field name.
    if (aArgs.TryGetValue(QStringLiteral("columns"), columns)) {
        for (const QString& name : columns.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto& fields = ResultFields();
            const auto found = std::find_if(fields.begin(), fields.end(), [&](const RResultField& field) {
                return field.Fieldname.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
            });
            if (found == fields.end()) {
                QStringList known;
                for (const RResultField& field : fields)
                    known << field.Fieldname;
                aError = QStringLiteral("Unbekannte Spalte \"%1\" (%2)")
                             .arg(name.trimmed(), known.join(QStringLiteral(", ")));
                return false;
            }
            states.push_back({int(found - fields.begin()), true});
        }
        if (states.empty()) {
            aError = QStringLiteral("Es wurde keine Spalte angegeben (columns=...)");
            return false;
        }
        // Columns asked for by name are written, also the search-text ones.
        settings->Columns = ExportedColumns(states, true, TViewType::vtList, true);
    } else {
        // Without columns every export field is offered, marked as the window first shows it, and
        // the last argument passes aIsSearchInclude on instead of true.
        for (int i = 0; i < ExportFieldCount; ++i)
            states.push_back({i, ResultFields()[size_t(i)].VisibleAtFirst});
        settings->Columns = ExportedColumns(states, true, TViewType::vtList, aIsSearchInclude);
    }
    FSettings = std::move(settings);
    return true;
}

// Does nothing while inactive, so batches are not stored without an export.
void TCliExport::Keep(const std::vector<RFile>& aFiles) {
    if (FSettings) FFiles.insert(FFiles.end(), aFiles.begin(), aFiles.end());
}

bool TCliExport::Write(const RSearchOptions& aOptions, const RResults& aResults, std::FILE* aOut,
                       QString& aError) {
    if (!FSettings) return true;
    const TSettings& s = *FSettings;
    // The final batch arrives in aResults rather than through Keep.
    Keep(aResults.ResultList);
    // The search delivers in the order its tasks finish; the export lists by folder and name.
    std::sort(FFiles.begin(), FFiles.end(), [](const RFile& a, const RFile& b) {
        const int byPath = QString::compare(a.Path, b.Path);
        return byPath != 0 ? byPath < 0 : QString::compare(a.Filename, b.Filename) < 0;
    });
    // Each call makes a new target: a stream target over aOut without out, otherwise a file
    // target.
    const auto target = [&]() -> std::unique_ptr<TExportTarget> {
        if (s.Out.isEmpty()) return std::make_unique<TStreamExportTarget>(aOut);
        return std::make_unique<TFileExportTarget>(s.Out);
    };
    auto source = std::make_shared<RExportSource>();
    source->GrepOptions.SearchOptions = aOptions;
    source->GrepOptions.Timestamp = DateTimeFromQDateTime(QDateTime::currentDateTime());
    // The source keeps the result data but an empty list; rows are written from FFiles.
    source->Results = aResults;
    source->Results.ResultList.clear();
    source->Columns = s.Columns;
    try {
        if (s.Kind->Export) {
            std::unique_ptr<TExportParams> params = CreateExportParams(*s.Kind->Export);
            params->WithHeader = s.Header;
            params->WithColumns = true;
            params->WithUseFieldnames = s.Fieldnames;
            params->EncodingType = s.Encoding.value_or(params->DefaultEncodingType);
            // A stream target is named "-", the same value that selects it on the command line.
            params->Filename = s.Out.isEmpty() ? QStringLiteral("-") : s.Out;
            // The callbacks capture target, source and FFiles by reference.
            params->TargetMethod = [&](TExportParams&) { return target(); };
            AssignHeaderFillers(*params, IsDocumentKind(*s.Kind->Export), source);
            params->RowMethod = [&](TExportParams& p) {
                TFileRowWriter rows(p, *source);
                for (const RFile& file : FFiles)
                    rows.Write(file);
            };
            params->PrepareAsync();
            params->PrepareFile();
            // Set after PrepareFile and only when the kind allows compression, so compact=1 has no
            // effect on kinds without it.
            params->Compression = s.Compact && params->WithCompression;
            params->DoExport();
        } else {
            const RExportKind& kind = RenderKind(*s.Kind->Render);
            // Without encoding the render kind's default encoding applies.
            const TTextEncoding* encoding = GetEncoding(s.Encoding.value_or(kind.DefaultEncodingType));
            EnsureEncoding(encoding);
            TExportTextStream stream(target(), *encoding);
            std::unique_ptr<TTableWriter> writer;
            if (*s.Kind->Render == TRenderType::rtHTML)
                writer = std::make_unique<THtmlTableWriter>(stream, QStringLiteral("Fyndra V.3"));
            else
                writer = std::make_unique<TRtfTableWriter>(stream);
            std::vector<RTableColumn> columns;
            for (const RExportColumn& column : s.Columns)
                columns.push_back({column.Caption, 120, column.ValueType == TExportValueType::vtInt64});
            writer->Begin(columns);
            QStringList cells;
            for (const RFile& file : FFiles) {
                cells.clear();
                for (const RExportColumn& column : s.Columns)
                    cells << ExportCellText(file, column.Index, true);
                writer->Row(0, cells);
            }
            writer->End();
        }
    } catch (const EFyndraError& e) {
        aError = QStringLiteral("Der Export ist fehlgeschlagen: ") + e.Message();
        return false;
    }
    return true;
}

} // namespace Ostwerk
