#pragma once
// The export kinds of the result window: their settings name, dialog title, file types,
// separator, default encoding and format.
#include "export/export_params.h"

#include <memory>

namespace Ostwerk {

enum class TExportType { etTXT, etCSVtab, etCSVcolon, etCSVsemicolon, etXML, etJSON };
// The tree as shown, saved as a table.
enum class TRenderType { rtHTML, rtRTF };

struct RExportKind {
    QString SettingName; // "Result-Export." + this
    QString Title;
    QString Extensions;       // offered in the save dialog, the first is the default
    QString DefaultExtension; // of the proposed name "Fyndra.<ext>"
    TEncodingType DefaultEncodingType;
};

const RExportKind& ExportKind(TExportType aExportType);
const RExportKind& RenderKind(TRenderType aRenderType);
bool IsDocumentKind(TExportType aExportType); // XML and JSON: with api, params and results

// The parameter object of the kind with title, file types, separator and default encoding set.
std::unique_ptr<TExportParams> CreateExportParams(TExportType aExportType);

// "Fyndra.<ext>" in the desktop folder.
QString DefaultExportFilename(const QString& aExtension);

} // namespace Ostwerk
