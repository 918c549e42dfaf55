#pragma once
// The line numbers of a file's found lines, kept small: a content search over a large tree finds
// tens of millions of lines, and their text ("3,17,18") takes two bytes per digit. Ascending
// numbers are kept as their differences, seven bits a byte; any other text is not encoded.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Ostwerk {

// False, code untouched, unless the text is decimal numbers above 0 without leading zeros, in
// ascending order, separated by single commas.
bool EncodeFoundRows(QStringView aRows, QByteArray& aCode);
// The text EncodeFoundRows read.
QString DecodeFoundRows(const QByteArray& aCode);

// Number of line numbers in a line number text (split at ";" and ",", empty pieces dropped).
int FoundRowsCount(QStringView aFoundRows);

} // namespace Ostwerk
