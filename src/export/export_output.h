#pragma once
// Where an export's bytes go, and the text stream the formats write through: text is encoded and
// handed on in blocks, so that an export never holds its whole output.
#include "engine/text_codec.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace Ostwerk {

class TSafeFileWriter;

class TExportTarget {
public:
    virtual ~TExportTarget() = default;
    // Both throw EInOutError with a German message.
    virtual void Write(const char* data, qsizetype size) = 0;
    // Called once, after the last write: the output is complete.
    virtual void Commit() = 0;
};

// Replaces the file only when the whole output was written and flushed; until then, and after any
// failure, the file keeps its old content and no temporary file stays behind.
class TFileExportTarget : public TExportTarget {
public:
    explicit TFileExportTarget(const QString& aFilename);
    ~TFileExportTarget() override;
    void Write(const char* data, qsizetype size) override;
    void Commit() override;

private:
    std::unique_ptr<TSafeFileWriter> FWriter;
};

class TExportTextStream {
public:
    TExportTextStream(std::unique_ptr<TExportTarget> aTarget, const TTextEncoding& aEncoding);
    const TTextEncoding& Encoding() const { return FEncoder.Encoding(); }
    void Write(QStringView text);
    // Bytes already in the stream's encoding (a writer that encodes itself).
    void WriteEncoded(const char* data, qsizetype size);
    void WriteLine(QStringView text) {
        Write(text);
        Write(u"\r\n");
    }
    // Writes what is buffered and commits the target; throws on failure.
    void Finish();

private:
    void FlushIfFull();
    std::unique_ptr<TExportTarget> FTarget;
    TTextEncoder FEncoder;
    QByteArray FBuffer;
};

// Text that documents (XML, JSON, HTML, RTF) can carry: a byte kept from an invalid name, a lone
// surrogate and, with aXml, every character XML 1.0 cannot hold becomes U+FFFD.
QString DocumentText(const QString& text, bool aXml = false);
// Whether DocumentText would change the text.
bool NeedsDocumentText(QStringView text, bool aXml = false);

} // namespace Ostwerk
