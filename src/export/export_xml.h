#pragma once
// The XML document: a streaming writer and the export format built on it.
#include "export/export_name_cache.h"
#include "export/export_params.h"

#include <QStringView>
#include <string>
#include <vector>

namespace Ostwerk {

// A streaming writer that lays the document out as QXmlStreamWriter does (two spaces of indent,
// a value element on one line), but escapes in one pass straight into its buffer.
class TqimXML_Writer {
public:
    // Writes the declaration; indented unless compressed; lines end with CR LF.
    TqimXML_Writer(TExportTextStream& aStream, bool aCompressed);
    void OpenElement(const QString& aName);
    void Text(const QString& aValue, TExportValueType aValueType);
    void CloseElement();
    // Closes what is open and hands the rest to the stream. A document without any element gets
    // an empty root, so that it stays well-formed.
    void Finish(const QString& aEmptyRoot);

private:
    const QString& ElementName(const QString& aName);
    void FinishStartTag();
    void NewLine();
    void Drain(bool aAll);
    TExportTextStream& FStream;
    std::u16string FBuffer;            // cheaper to append to than a QString
    TNameCache<QString> FNames;        // element names as written, by value name
    std::vector<const QString*> FOpen; // names of the open elements as written, innermost last
    bool FAsciiOnly;
    bool FIndent;
    bool FInStartTag = false;   // "<name" written, its ">" not yet
    bool FWroteContent = false; // text since the last tag: the next tag stays on its line
    bool FHasRoot = false;
};

// Appends the text as XML character data: markup characters as entities, a carriage return as a
// reference (a reader turns a raw one into a line feed), a line feed as CR LF, what XML 1.0
// cannot hold as U+FFFD, and with aAsciiOnly every other non-ASCII character as a reference.
void AppendXmlText(std::u16string& aOut, QStringView aText, bool aAsciiOnly);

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
