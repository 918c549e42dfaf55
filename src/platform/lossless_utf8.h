#pragma once
// UTF-8 in which every byte survives a round trip: a byte that is not part of a valid UTF-8
// sequence decodes to the code unit U+DC00 + byte and encodes back to that byte.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Ostwerk {

QString DecodeUtf8Lossless(const char* data, qsizetype length);
// The same into a string that keeps its capacity, for callers that decode many short pieces.
void DecodeUtf8LosslessInto(QString& out, const char* data, qsizetype length);
inline QString DecodeUtf8Lossless(const QByteArray& bytes) { return DecodeUtf8Lossless(bytes.constData(), bytes.size()); }
QByteArray EncodeUtf8Lossless(QStringView text);
// Appends the encoded text, for writers that reuse one buffer.
void AppendUtf8Lossless(QByteArray& out, QStringView text);

} // namespace Ostwerk
