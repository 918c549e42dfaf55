#pragma once
// The list as shown, saved as a table: HTML or RTF, written row by row in tree order; the depth of
// a row in the tree view shows as indentation of its first cell.
#include "export/export_output.h"

#include <QStringList>
#include <vector>

namespace Ostwerk {

struct RTableColumn {
    QString Caption;
    int Width = 100; // in pixels
    bool RightAligned = false;
};

class TTableWriter {
public:
    virtual ~TTableWriter() = default;
    // The header row.
    virtual void Begin(const std::vector<RTableColumn>& aColumns) = 0;
    virtual void Row(int aDepth, const QStringList& aCells) = 0;
    // Completes the document and the stream.
    virtual void End() = 0;
};

class THtmlTableWriter : public TTableWriter {
public:
    THtmlTableWriter(TExportTextStream& aStream, const QString& aCaption);
    void Begin(const std::vector<RTableColumn>& aColumns) override;
    void Row(int aDepth, const QStringList& aCells) override;
    void End() override;

private:
    QString Encoded(const QString& aText) const;
    TExportTextStream& FStream;
    QString FCaption;
    std::vector<RTableColumn> FColumns;
    bool FAsciiOnly;
    QString FLine; // reused for every row
};

// Every character outside 7 bits is written as a Unicode escape, so that a reader that takes the
// declared code page still gets each character right.
class TRtfTableWriter : public TTableWriter {
public:
    explicit TRtfTableWriter(TExportTextStream& aStream);
    void Begin(const std::vector<RTableColumn>& aColumns) override;
    void Row(int aDepth, const QStringList& aCells) override;
    void End() override;

private:
    void WriteRow(int aDepth, const QStringList& aCells, bool aBold);
    TExportTextStream& FStream;
    QString FRowDefinition;
    std::vector<RTableColumn> FColumns;
    QString FLine;
};

// Appends the text an RTF document holds for these characters.
void AppendRtfEscaped(QString& aOut, const QString& aText);
// The text HTML shows for these characters; with aAsciiOnly every other character as a reference.
QString HtmlEscaped(const QString& aText, bool aAsciiOnly = false);
void AppendHtmlEscaped(QString& aOut, const QString& aText, bool aAsciiOnly);

} // namespace Ostwerk
