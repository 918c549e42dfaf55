#pragma once
// The single-byte code pages a file without byte order mark that is no UTF-8 is read in. Every
// byte maps to one character and back, so such a file round-trips byte for byte; the five bytes
// Windows-1252 leaves undefined stand for the C1 control characters of the same number.
#include "engine/text_encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Ostwerk {

bool IsLegacyKind(TTextEncodingKind kind);

void DecodeLegacyInto(QString& out, const char* data, qsizetype size, TTextEncodingKind kind);
// A character the code page lacks becomes "?" (one for a surrogate pair).
void AppendLegacy(QByteArray& out, QStringView text, TTextEncodingKind kind);
// The byte of a character; false when the code page lacks it.
bool LegacyByte(char16_t c, TTextEncodingKind kind, char& byte);

} // namespace Ostwerk
