#pragma once
// The text forms values take in the settings file: quoting, scrambling, and the typed values
// (Boolean, numbers, dates) as stored texts.
#include "base/date_time.h"
#include "base/errors.h"

#include <QString>

namespace Ostwerk {


// The text in single quotes, every single quote inside doubled: it's -> 'it''s'.
QString QuotedStr(const QString& s);
// Reverses QuotedStr on a text of at least two characters that begins and ends with a single
// quote (a lone quote inside is dropped); any other text is returned unchanged.
QString DequotedStr(const QString& s);

// Every 16-bit code unit complemented; its own inverse.
QString InvertChars(const QString& s);
// Scrambles s into a text twice as long: the characters in reverse order, each after a random
// filler, then InvertChars. DecodeIniValue restores s.
QString EncodeIniValue(const QString& s);
QString DecodeIniValue(const QString& t);

// Blanks and control characters around the text are ignored; an empty text is false; a number
// is true when not zero; "True" and "False" in any letter case. Throws EConvertError otherwise.
bool IniTextToBoolean(const QString& text);
QString BooleanToIniText(bool value); // "True" or "False"

// Decimal numbers, blanks around them ignored. An empty text counts as defaultText; a text that
// is no number of the type's range gives defaultText's value, and 0 when that is none either.
qint32 IniTextToInt32(const QString& text, const QString& defaultText);
quint32 IniTextToUInt32(const QString& text, const QString& defaultText);
qint64 IniTextToInt64(const QString& text, const QString& defaultText);
quint64 IniTextToUInt64(const QString& text, const QString& defaultText);
// IniTextToUInt32 with a smaller range: a larger value gives defaultText's value (0 when that is
// no number or too large itself).
quint32 IniTextToUIntMax(const QString& text, const QString& defaultText, quint32 maximum);

// Dates as ISO 8601 in UTC: empty text, "0" or an unparsable text is 0. A date or time read keeps
// the UTC wall clock (an offset is converted to UTC; a text without one is taken as UTC).
TDateTime IniTextToDate(const QString& text); // date part only
TDateTime IniTextToTime(const QString& text); // time part only
QString DateToIniText(TDateTime value);       // YYYY-MM-DDT00:00:00.000Z; date part 0 is ""
QString TimeToIniText(TDateTime value);       // 1899-12-30Thh:mm:ss.zzzZ; time part 0 is ""
// Local date-time: a text with an offset is converted to local time, one without is local time.
TDateTime IniTextToDateTime(const QString& text);
// YYYY-MM-DDThh:mm:ss.zzz with the local offset as +hh:mm or -hh:mm, or Z for offset 0; 0 is "".
QString DateTimeToIniText(TDateTime value);

} // namespace Ostwerk
