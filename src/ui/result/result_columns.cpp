/*
 * Defines the result grid's columns once: caption, hint, widths, field name, value type,
 * alignments and whether each is shown at first. All but the last come from the ResultFields
 * table, looked up by column constant. The last is a count column defined here directly.
 * IsSearchTextColumn marks the columns tied to the search text.
 */
#include "ui/result/result_columns.h"

#include "export/export_document.h"

namespace Ostwerk {

namespace {

// Hints come as UTF-8 literals and are decoded here. Every column gets an empty argument after the
// field name and taLeftJustify as its second alignment.
RResultColumn Define(const QString& caption, const char* hint, int width, int minWidth,
                     const QString& fieldname, TExportValueType valueType, TColumnAlignment alignment,
                     bool visibleAtFirst) {
    // No column springs with the window.
    RColumn column = RColumn::Create(caption, QString::fromUtf8(hint), width, minWidth, fieldname, {},
                                     TColumnOptions().Include(TColumnOption::coAutoSpring), alignment,
                                     TColumnAlignment::taLeftJustify);
    column.ValueType = valueType;
    return {column, visibleAtFirst};
}

// Caption, field name, value type and first visibility are those the exports write.
RResultColumn DefineFile(int index, const char* hint, int width, int minWidth, TColumnAlignment alignment) {
    // index, an rs column constant, selects the field at that position in ResultFields.
    const RResultField& field = ResultFields()[size_t(index)];
    return Define(field.Caption, hint, width, minWidth, field.Fieldname, field.ValueType, alignment,
                  field.VisibleAtFirst);
}

} // namespace

const std::array<RResultColumn, ResultColumnCount>& ResultColumns() {
    using A = TColumnAlignment;
    // Built on the first call and returned by reference afterwards. The entries follow the order
    // of the rs constants, then the count column with field name "Count".
    static const std::array<RResultColumn, ResultColumnCount> columns{
        DefineFile(rsFile, "Dateiname", 250, 100, A::taLeftJustify),
        DefineFile(rsFileAlt, "Alternativer Dateiname (8.3)", 150, 0, A::taLeftJustify),
        DefineFile(rsFound, "Anzahl Fundstellen", 45, 0, A::taRightJustify),
        DefineFile(rsFoundRows, "Anzahl gefundene Zeilen", 45, 0, A::taRightJustify),
        DefineFile(rsSize, "Datei-Größe", 100, 0, A::taRightJustify),
        DefineFile(rsCreateTime, "Zeitpunkt der Erstellung", 100, 0, A::taCenter),
        DefineFile(rsWriteTime, "Zeitpunkt der letzten Änderung", 110, 0, A::taCenter),
        DefineFile(rsAccessTime, "Zeitpunkt des letzten Zugriffs", 100, 0, A::taCenter),
        DefineFile(rsAttr, "Datei-Attribute", 135, 0, A::taCenter),
        DefineFile(rsExtension, "Datei-Erweiterung", 80, 0, A::taLeftJustify),
        DefineFile(rsFiletype, "Datei-Typ", 140, 0, A::taLeftJustify),
        DefineFile(rsEncodingName, "Datei-Kodierung", 150, 0, A::taLeftJustify),
        DefineFile(rsEncodingMIME, "MIME-Typ", 150, 0, A::taLeftJustify),
        DefineFile(rsSymLink, "Symbolische Verknüpfung (NTFS Junction)", 85, 0, A::taLeftJustify),
        DefineFile(rsPath, "Datei-Pfad", 250, 100, A::taLeftJustify),
        Define(QStringLiteral("Anzahl"), "Anzahl in diesem Verzeichnis", 50, 0, QStringLiteral("Count"),
               TExportValueType::vtInt64, A::taRightJustify, true),
    };
    return columns;
}

bool IsSearchTextColumn(int column) {
    // Exactly four columns answer true: the two found counts and the two encoding columns.
    return column == rsFound || column == rsFoundRows || column == rsEncodingName || column == rsEncodingMIME;
}

} // namespace Ostwerk
