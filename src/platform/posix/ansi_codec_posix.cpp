/*
 * On this platform the ANSI code page is UTF-8, so decoding and encoding both go through the
 * lossless UTF-8 routines, and stray bytes survive a round trip.
 */
#include "platform/ansi_codec.h"

#include "platform/lossless_utf8.h"

namespace Ostwerk {

bool AnsiIsUtf8() {
    return true;
}
QString AnsiDisplayName() {
    return QStringLiteral("Unicode (UTF-8)");
}
QString AnsiMimeName() {
    return QStringLiteral("utf-8");
}
QString DecodeAnsi(const char* data, qsizetype length) {
    return DecodeUtf8Lossless(data, length);
}
void AppendAnsi(QByteArray& out, QStringView text) {
    AppendUtf8Lossless(out, text);
}

} // namespace Ostwerk
