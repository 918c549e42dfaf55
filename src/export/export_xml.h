#pragma once
// The XML document: the writer over Qt's stream writer and the export format built on it.
#include "export/export_params.h"

#include <QHash>
#include <QXmlStreamWriter>

namespace Ostwerk {

class TqimXML_Writer {
public:
    // Writes the declaration; indented unless compressed; lines end with CR LF.
    TqimXML_Writer(TExportTextStream& aStream, bool aCompressed);
    void OpenElement(const QString& aName);
    void Text(const QString& aValue, TExportValueType aValueType);
    void Comment(const QString& aText);
    void CloseElement(const QString& aName, bool aIndent);
    // Closes what is open and hands the rest to the stream. A document without any element gets
    // an empty root, so that it stays well-formed.
    void Finish(const QString& aEmptyRoot);

private:
    void Characters(const QString& aText);
    void Drain(bool aAll);
    TExportTextStream& FStream;
    QString FBuffer;
    QXmlStreamWriter FWriter;
    QHash<QString, QString> FNames; // element names as written, by value name
    bool FAsciiOnly;
    bool FHasRoot = false;
};

// An element name XML accepts, reversibly: every unit a name cannot hold (and, for a 7-bit
// document, every non-ASCII unit) becomes _xHHHH_; "_" is encoded only where it would start such
// a sequence.
QString XmlElementName(const QString& aName, bool aAsciiOnly = false);
QString XmlElementNameDecoded(const QString& aName);

class TExportParamsXML : public TExportParams {
public:
    ~TExportParamsXML() override;

protected:
    void CreateWriter() override;
    void OpenTag(const QString& aTag) override;
    void WriteValue(const QString& aValue, TExportValueType aValueType, const QString& aName) override;
    void CloseTag(const QString& aTag, bool aIndent) override;
    void FinishWriter() override;
    void DropWriter() noexcept override;

private:
    std::unique_ptr<TqimXML_Writer> FWriter;
};

} // namespace Ostwerk
