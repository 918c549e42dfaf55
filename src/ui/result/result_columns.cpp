#include "ui/result/result_columns.h"

namespace Ostwerk {

namespace {

RResultColumn Define(const char* caption, const char* hint, int width, int minWidth, const char* fieldname,
                     TExportValueType valueType, TColumnAlignment alignment, bool visibleAtFirst) {
    // No column springs with the window.
    RColumn column = RColumn::Create(QString::fromUtf8(caption), QString::fromUtf8(hint), width, minWidth,
                                     QString::fromUtf8(fieldname), {},
                                     TColumnOptions().Include(TColumnOption::coAutoSpring), alignment,
                                     TColumnAlignment::taLeftJustify);
    column.ValueType = valueType;
    return {column, visibleAtFirst};
}

} // namespace

const std::array<RResultColumn, ResultColumnCount>& ResultColumns() {
    using V = TExportValueType;
    using A = TColumnAlignment;
    static const std::array<RResultColumn, ResultColumnCount> columns{
        Define("Datei", "Dateiname", 250, 100, "Filename", V::vtString, A::taLeftJustify, true),
        Define("Alt. Name", "Alternativer Dateiname (8.3)", 150, 0, "AltFilename", V::vtString,
               A::taLeftJustify, false),
        Define("Anz.", "Anzahl Fundstellen", 45, 0, "SearchTextFound", V::vtInt64, A::taRightJustify, true),
        Define("Zeilen", "Anzahl gefundene Zeilen", 45, 0, "SearchTextLines", V::vtArray, A::taRightJustify,
               true),
        Define("Größe", "Datei-Größe", 100, 0, "Size", V::vtInt64, A::taRightJustify, true),
        Define("Erstelldatum", "Zeitpunkt der Erstellung", 100, 0, "CreateTime", V::vtDateTime, A::taCenter,
               false),
        Define("Änderungsdatum", "Zeitpunkt der letzten Änderung", 110, 0, "WriteTime", V::vtDateTime,
               A::taCenter, true),
        Define("Zugriffsdatum", "Zeitpunkt des letzten Zugriffs", 100, 0, "AccessTime", V::vtDateTime,
               A::taCenter, false),
        Define("Attribute", "Datei-Attribute", 135, 0, "Attributes", V::vtArray, A::taCenter, true),
        Define("Erweiterung", "Datei-Erweiterung", 80, 0, "Extension", V::vtString, A::taLeftJustify, true),
        Define("Typ", "Datei-Typ", 140, 0, "FileType", V::vtString, A::taLeftJustify, true),
        Define("Kodierung", "Datei-Kodierung", 150, 0, "Encoding", V::vtString, A::taLeftJustify, true),
        Define("MIME-Typ", "MIME-Typ", 150, 0, "MIMEType", V::vtString, A::taLeftJustify, true),
        Define("Verknüpfung", "Symbolische Verknüpfung (NTFS Junction)", 85, 0, "SymLinks", V::vtString,
               A::taLeftJustify, true),
        Define("Pfad", "Datei-Pfad", 250, 100, "Path", V::vtString, A::taLeftJustify, true),
        Define("Anzahl", "Anzahl in diesem Verzeichnis", 50, 0, "Count", V::vtInt64, A::taRightJustify, true),
    };
    return columns;
}

bool IsSearchTextColumn(int column) {
    return column == rsFound || column == rsFoundRows || column == rsEncodingName || column == rsEncodingMIME;
}

} // namespace Ostwerk
