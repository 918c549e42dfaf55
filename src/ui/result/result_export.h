#pragma once
// The save dialog the result window's exports ask; tests answer in its place.
#include "engine/text_encoding.h"

#include <QString>
#include <functional>

class QWidget;

namespace Ostwerk {

struct RExportDialog {
    QString Title;      // "<Title>-Datei speichern"
    QString Extensions; // file types offered, the first is the default
    QString Filename;   // proposed, then chosen; empty when canceled
    bool WithEncoding = true;
    TEncodingTypes EncodingTypes;
    TEncodingType EncodingType = TEncodingType::etNone;
    TEncodingType DefaultEncodingType = TEncodingType::etNone;
    bool WithCompression = false;
    bool Compression = false;
};

using TExportDialogFunc = std::function<void(RExportDialog& aDialog, QWidget* aParent)>;
// By default the program's save dialog.
TExportDialogFunc& ExportSaveDialog();

} // namespace Ostwerk
