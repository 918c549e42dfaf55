/*
 * Implements the block-buffered export stream and the text cleanup that documents need. The stream
 * encodes text into one byte buffer and hands the buffer to the target each time it reaches 64
 * KiB. On Finish it flushes the rest and commits the target; the file target passes both steps to
 * its safe file writer. DocumentText and NeedsDocumentText share the scan in KeptLength, so the
 * two always agree on which units are replaced.
 */
#include "export/export_output.h"

#include "platform/safe_file_writer.h"

namespace Ostwerk {

namespace {

constexpr qsizetype BlockSize = 1 << 16;

bool IsXmlChar(char16_t c) {
    // This is the XML 1.0 character rule for one UTF-16 unit: tab, LF, CR and every unit from
    // U+0020 except U+FFFE and U+FFFF. Surrogates are sorted out before this is called.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

// Length of the unit run at i that stays as it is (a whole pair, or one unit); 0 when it is replaced.
int KeptLength(QStringView text, qsizetype i, bool aXml) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()) ? 2 : 0;
    if (QChar::isLowSurrogate(c)) return 0;
    return !aXml || IsXmlChar(c) ? 1 : 0;
}

} // namespace

TFileExportTarget::TFileExportTarget(const QString& aFilename)
    : FWriter(std::make_unique<TSafeFileWriter>(aFilename)) {}

TFileExportTarget::~TFileExportTarget() = default;

void TFileExportTarget::Write(const char* data, qsizetype size) {
    FWriter->Write(data, size);
}

void TFileExportTarget::Commit() {
    FWriter->Commit();
}

TExportTextStream::TExportTextStream(std::unique_ptr<TExportTarget> aTarget, const TTextEncoding& aEncoding)
    : FTarget(std::move(aTarget)), FEncoder(aEncoding) {
    // The spare room above the block size lets most appends that cross the threshold fit without a
    // reallocation before the flush.
    FBuffer.reserve(BlockSize + 1024);
    FEncoder.Append(FBuffer, {}); // the byte order mark, also for an empty document
}

void TExportTextStream::Write(QStringView text) {
    FEncoder.Append(FBuffer, text);
    FlushIfFull();
}

void TExportTextStream::WriteEncoded(const char* data, qsizetype size) {
    FBuffer.append(data, size);
    FlushIfFull();
}

void TExportTextStream::FlushIfFull() {
    // The buffer is flushed only once a whole block is reached, so every write to the target
    // except the last one carries at least 64 KiB.
    if (FBuffer.size() < BlockSize) return;
    FTarget->Write(FBuffer.constData(), FBuffer.size());
    FBuffer.resize(0); // keeps the capacity, unlike clear()
}

void TExportTextStream::Finish() {
    FEncoder.Finish(FBuffer);
    if (!FBuffer.isEmpty()) FTarget->Write(FBuffer.constData(), FBuffer.size());
    FBuffer.clear();
    FTarget->Commit();
}

bool NeedsDocumentText(QStringView text, bool aXml) {
    for (qsizetype i = 0; i < text.size();) {
        const int kept = KeptLength(text, i, aXml);
        if (kept == 0) return true;
        i += kept;
    }
    return false;
}

QString DocumentText(const QString& text, bool aXml) {
    // Text that needs no change is returned as it is, without building a new string.
    if (!NeedsDocumentText(text, aXml)) return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const int kept = KeptLength(text, i, aXml);
        // Each rejected unit becomes one U+FFFD and the next unit is checked on its own. For
        // example, a high surrogate followed by 'a' gives U+FFFD and then 'a'.
        if (kept == 0) {
            result += QChar(QChar::ReplacementCharacter);
            ++i;
        } else {
            result += text.mid(i, kept);
            i += kept;
        }
    }
    return result;
}

} // namespace Ostwerk
