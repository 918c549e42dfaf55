/*
 * Maps each export and render kind to its fixed table entry and builds the parameter object for an
 * export kind. CreateExportParams picks the XML, JSON or CSV class, copies title, extensions and
 * default encoding from ExportKind, then sets the field separator for that kind. The text file
 * list and the three CSV kinds share the CSV class and differ only in that separator.
 */
#include "export/export_kinds.h"

#include "export/export_csv.h"
#include "export/export_json.h"
#include "export/export_xml.h"
#include "platform/file_utils.h"

#include <QDir>

namespace Ostwerk {

const RExportKind& ExportKind(TExportType aExportType) {
    using E = TEncodingType;
    // The enum value indexes this array, so the entries must keep the order of TExportType. Each
    // entry holds the settings name, title, offered extensions, default extension and default
    // encoding.
    static const RExportKind kinds[]{
        {QStringLiteral("TXT"), QStringLiteral("Dateiliste"), QStringLiteral("txt"), QStringLiteral("txt"),
         E::etUnicode},
        {QStringLiteral("CSV_Tabulator"), QStringLiteral("CSV-Tabulator"), QStringLiteral("csv,tsv,txt"),
         QStringLiteral("csv"), E::etUnicode},
        {QStringLiteral("CSV_Colon"), QStringLiteral("CSV-Komma"), QStringLiteral("csv,txt"),
         QStringLiteral("csv"), E::etUnicode},
        {QStringLiteral("CSV_SemiColon"), QStringLiteral("CSV-Semikolon"), QStringLiteral("csv,ssv,txt"),
         QStringLiteral("csv"), E::etUnicode},
        {QStringLiteral("XML"), QStringLiteral("XML"), QStringLiteral("xml"), QStringLiteral("xml"),
         E::etUTF8},
        {QStringLiteral("JSON"), QStringLiteral("JSON"), QStringLiteral("json"), QStringLiteral("json"),
         E::etUTF8},
    };
    // The caller must pass one of the six enumerators, because the index is not range-checked.
    return kinds[int(aExportType)];
}

const RExportKind& RenderKind(TRenderType aRenderType) {
    static const RExportKind kinds[]{
        {QStringLiteral("HTML"), QStringLiteral("HTML"), QStringLiteral("htm,html"), QStringLiteral("htm"),
         TEncodingType::etUTF8NoBOM},
        {QStringLiteral("RTF"), QStringLiteral("RTF"), QStringLiteral("rtf"), QStringLiteral("rtf"),
         TEncodingType::etANSI},
    };
    // This uses the same indexing as ExportKind: rtHTML reads entry 0 and rtRTF reads entry 1.
    return kinds[int(aRenderType)];
}

bool IsDocumentKind(TExportType aExportType) {
    return aExportType == TExportType::etXML || aExportType == TExportType::etJSON;
}

std::unique_ptr<TExportParams> CreateExportParams(TExportType aExportType) {
    std::unique_ptr<TExportParams> params;
    switch (aExportType) {
    case TExportType::etXML:
        params = std::make_unique<TExportParamsXML>();
        break;
    case TExportType::etJSON:
        params = std::make_unique<TExportParamsJSON>();
        break;
    // TXT and the three CSV kinds all end up here; the separator set below is what tells them
    // apart.
    default:
        params = std::make_unique<TExportParamsCSV>();
    }
    const RExportKind& kind = ExportKind(aExportType);
    params->Title = kind.Title;
    params->Extensions = kind.Extensions;
    params->DefaultEncodingType = kind.DefaultEncodingType;
    switch (aExportType) {
    case TExportType::etTXT:
        params->SetFieldSeparator(QChar()); // the file list writes every name as it is
        break;
    case TExportType::etCSVtab:
        params->SetFieldSeparator(QLatin1Char('\t'));
        break;
    case TExportType::etCSVcolon:
        params->SetFieldSeparator(QLatin1Char(','));
        break;
    // This branch covers etCSVsemicolon, and also XML and JSON, which end up with a semicolon
    // separator.
    default:
        params->SetFieldSeparator(QLatin1Char(';'));
    }
    return params;
}

QString DefaultExportFilename(const QString& aExtension) {
    // The extension is lowered first, so "JSON" gives "Fyndra.json"; QDir::filePath joins it to
    // the desktop folder.
    return QDir(GetDesktopFolder()).filePath(QStringLiteral("Fyndra.") + aExtension.toLower());
}

} // namespace Ostwerk
