#pragma once
// One export run: the header lists are filled on the thread pool while the user picks the file,
// then everything is written through the four writing steps each format implements.
#include "engine/text_encoding.h"
#include "export/export_output.h"
#include "export/export_value_list.h"

#include <QChar>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace Ostwerk {

class TExportParams;
using TMethodValueList = std::function<void(TExportValueList& aList, TExportParams& aExportParams)>;
using TMethodListValueList = std::function<void(TListValueList& aListList, TExportParams& aExportParams)>;
using TMethodRow = std::function<void(TExportParams& aExportParams)>;

class TExportParams {
public:
    TExportParams();
    // Waits for filler tasks still running.
    virtual ~TExportParams();
    TExportParams(const TExportParams&) = delete;
    TExportParams& operator=(const TExportParams&) = delete;

    // The quote becomes the apostrophe when the separator is the double quote. The file list
    // has no separator (a null character).
    QChar FieldSeparator() const { return FFieldSeparator; }
    void SetFieldSeparator(QChar aSeparator);
    QChar FieldQuote() const { return FFieldQuote; }

    std::vector<QString> OpenList; // tags opened and not yet closed, the last opened last
    TExportValueList ApiValues, ParamsValues, ResultsValues, ColumnsValues;
    TListValueList RowsValues;

    bool WithCompression = true; // the save dialog offers the compact choice
    bool WithHeader = false;
    bool WithFilter = false;
    bool WithSelection = false;
    bool WithColumns = false;
    bool WithUseFieldnames = false;
    QString Title;
    QString Filename;
    QString Extensions;
    TEncodingType DefaultEncodingType = TEncodingType::etNone;
    TEncodingType EncodingType = TEncodingType::etNone;
    TEncodingTypes EncodingTypes{TEncodingType::etASCII,   TEncodingType::etANSI,
                                 TEncodingType::etUTF8,    TEncodingType::etUTF8NoBOM,
                                 TEncodingType::etUnicode, TEncodingType::etUnicodeBE};
    bool Compression = false;

    TMethodValueList ApiMethod, ParamsMethod, ResultsMethod, ColumnsMethod;
    TMethodListValueList RowsMethod;
    TMethodRow RowMethod;
    // The save dialog: sets Filename (empty when canceled), EncodingType and Compression. Without
    // it the file name and encoding set beforehand are taken.
    std::function<void(TExportParams& aExportParams)> SelectFileMethod;
    // Where the bytes go; by default the file Filename, replaced only after a complete write.
    std::function<std::unique_ptr<TExportTarget>(TExportParams& aExportParams)> TargetMethod;

    // Starts the assigned fillers on the thread pool: rows, then the header lists when WithHeader.
    void PrepareAsync();
    // Asks for the file; false when none was chosen.
    bool PrepareFile();
    // Writes everything; on any error the target keeps its old content and the error is thrown.
    void DoExport();
    // A row; aXMLTag opens a group that stays open until the end of the document.
    void WriteRow(const TExportValueList& aValueList, const QString& aXMLTag);

    const TTextEncoding& Encoding() const;

protected:
    virtual void CreateWriter() = 0;
    virtual void OpenTag(const QString& aTag) = 0;
    virtual void WriteValue(const QString& aValue, TExportValueType aValueType, const QString& aName) = 0;
    virtual void CloseTag(const QString& aTag, bool aIndent) = 0;
    virtual void WriteValueList(const TExportValueList& aList, bool aClose, bool aIsColumns);
    virtual void WriteListValueList(const TListValueList& aListList);
    // Completes the document into the stream and frees the writer.
    virtual void FinishWriter() = 0;
    // Frees the writer after an error; writes nothing.
    virtual void DropWriter() noexcept = 0;

    TExportTextStream& Stream() { return *FStream; }

    QChar FFieldSeparator = QLatin1Char(';');
    QChar FFieldQuote = QLatin1Char('"');

private:
    void WaitForTasks();
    void StartTask(std::function<void()> aTask);

    std::vector<std::future<void>> FTasks;
    const TTextEncoding* FEncoding = nullptr;
    std::unique_ptr<TExportTextStream> FStream;
};

} // namespace Ostwerk
