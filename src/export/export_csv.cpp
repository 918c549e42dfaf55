/*
 * Writes each value list as one line ending in CR LF, with the values joined by the separator.
 * WithFieldSeparator marks whether the line has a value yet; CreateWriter and WriteValueList reset
 * it, so each line starts without a separator. Tags are ignored.
 */
#include "export/export_csv.h"

namespace Ostwerk {

TExportParamsCSV::TExportParamsCSV() {
    WithCompression = false;
}

QString TExportParamsCSV::FieldText(const QString& aValue) const {
    if (FFieldSeparator.isNull()) return aValue;
    // A line break inside a field would split the row unless the field is quoted.
    const bool quote = aValue.contains(FFieldSeparator) || aValue.contains(QLatin1Char('\r')) ||
                       aValue.contains(QLatin1Char('\n'));
    if (!quote) return aValue;
    QString text = aValue;
    // Quote characters inside are doubled: with separator ';' and quote '"', a"b;c becomes
    // "a""b;c".
    text.replace(FFieldQuote, QString(2, FFieldQuote));
    return FFieldQuote + text + FFieldQuote;
}

void TExportParamsCSV::CreateWriter() {
    WithFieldSeparator = false;
}

void TExportParamsCSV::WriteValue(const QString& aValue, TExportValueType, const QString&) {
    if (WithFieldSeparator && !FFieldSeparator.isNull()) Stream().Write(QStringView(&FFieldSeparator, 1));
    WithFieldSeparator = true;
    Stream().Write(FieldText(aValue));
}

void TExportParamsCSV::WriteValueList(const TExportValueList& aList, bool, bool aIsColumns) {
    for (const RExportValue& value : aList.Values())
        WriteValue(aIsColumns ? value.Name : value.Value, value.ValueType, value.Name);
    // An empty list writes no line.
    if (!aList.IsEmpty()) Stream().Write(u"\r\n");
    WithFieldSeparator = false;
}

} // namespace Ostwerk
