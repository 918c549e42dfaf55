/*
 * Drives one export run. PrepareAsync starts the fillers on the global thread pool, and each
 * filler writes into its own list. PrepareFile runs the save dialog and fixes the encoding.
 * DoExport then waits for every filler, opens the stream and calls the format's virtual steps in
 * order: header lists, rows, the row callback, closing the still-open tags, and completion. Tags
 * opened without a matching close are kept in OpenList and are closed innermost first at the end.
 */
#include "export/export_params.h"

#include <QThreadPool>

namespace Ostwerk {

TExportParams::TExportParams() = default;

TExportParams::~TExportParams() {
    // The filler lambdas capture this, so the object must outlive every task still running.
    // Futures already consumed by WaitForTasks are no longer valid and are skipped here.
    for (auto& task : FTasks)
        if (task.valid()) task.wait();
}

void TExportParams::SetFieldSeparator(QChar aSeparator) {
    if (aSeparator == FFieldSeparator) return;
    FFieldSeparator = aSeparator;
    // This keeps the quote from ever equalling the separator: a '"' separator makes the apostrophe
    // the quote.
    FFieldQuote = aSeparator == QLatin1Char('"') ? QLatin1Char('\'') : QLatin1Char('"');
}

const TTextEncoding& TExportParams::Encoding() const {
    // Before PrepareFile the encoding follows EncodingType; after it, the encoding fixed there is
    // kept.
    const TTextEncoding* encoding = FEncoding ? FEncoding : GetEncoding(EncodingType);
    EnsureEncoding(encoding);
    return *encoding;
}

void TExportParams::StartTask(std::function<void()> aTask) {
    auto promise = std::make_shared<std::promise<void>>();
    // The future is stored before the task starts, so WaitForTasks sees every task even if one
    // finishes at once.
    FTasks.push_back(promise->get_future());
    QThreadPool::globalInstance()->start([promise, task = std::move(aTask)] {
        try {
            task();
            promise->set_value();
        } catch (...) {
            // An exception thrown inside a filler is carried to WaitForTasks instead of escaping
            // on the pool thread.
            promise->set_exception(std::current_exception());
        }
    });
}

void TExportParams::PrepareAsync() {
    if (RowsMethod) StartTask([this] { RowsMethod(RowsValues, *this); });
    if (!WithHeader) return;
    if (ApiMethod) StartTask([this] { ApiMethod(ApiValues, *this); });
    if (ParamsMethod) StartTask([this] { ParamsMethod(ParamsValues, *this); });
    if (ResultsMethod) StartTask([this] { ResultsMethod(ResultsValues, *this); });
    if (ColumnsMethod) StartTask([this] { ColumnsMethod(ColumnsValues, *this); });
}

bool TExportParams::PrepareFile() {
    // Compression is reset here so that only the save dialog can switch it on.
    Compression = false;
    if (SelectFileMethod) SelectFileMethod(*this);
    if (Filename.isEmpty()) return false;
    // The file is not touched here: the write replaces it only once it is complete.
    FEncoding = GetEncoding(EncodingType);
    EnsureEncoding(FEncoding);
    return true;
}

void TExportParams::WaitForTasks() {
    std::exception_ptr failure;
    for (auto& task : FTasks) {
        try {
            task.get();
        } catch (...) {
            // Every task is awaited before anything is thrown, so no filler is still running
            // afterwards; only the first failure is rethrown.
            if (!failure) failure = std::current_exception();
        }
    }
    FTasks.clear();
    if (failure) std::rethrow_exception(failure);
}

void TExportParams::DoExport() {
    WaitForTasks();
    std::unique_ptr<TExportTarget> target =
        TargetMethod ? TargetMethod(*this) : std::make_unique<TFileExportTarget>(Filename);
    FStream = std::make_unique<TExportTextStream>(std::move(target), Encoding());
    try {
        CreateWriter();
        if (WithHeader) {
            // The api list is left open (aClose is false), so its tag encloses the other lists and
            // the rows until the end of the document.
            WriteValueList(ApiValues, false, false);
            WriteValueList(ParamsValues, true, false);
            WriteValueList(ResultsValues, true, false);
            WriteValueList(ColumnsValues, true, true);
        }
        WriteListValueList(RowsValues);
        if (RowMethod) RowMethod(*this);
        // Tags are closed from the innermost outwards: first the row groups opened by WriteRow,
        // then the api tag.
        while (!OpenList.empty()) {
            const QString tag = OpenList.back();
            OpenList.pop_back();
            CloseTag(tag, true);
        }
        FinishWriter();
        FStream->Finish();
    } catch (...) {
        // The writer is dropped before the stream, and the stream is freed without Finish, so the
        // target is never committed.
        DropWriter();
        FStream.reset();
        throw;
    }
    FStream.reset();
}

void TExportParams::WriteValueList(const TExportValueList& aList, bool aClose, bool) {
    if (!aList.Tag.isEmpty()) OpenTag(aList.Tag);
    for (const RExportValue& value : aList.Values())
        if (!value.Name.isEmpty()) WriteValue(value.Value, value.ValueType, value.Name);
    if (aList.Tag.isEmpty()) return;
    if (aClose)
        CloseTag(aList.Tag, true);
    else
        OpenList.push_back(aList.Tag);
}

void TExportParams::WriteListValueList(const TListValueList& aListList) {
    if (!aListList.Tag.isEmpty()) OpenTag(aListList.Tag);
    for (const auto& list : aListList.Lists())
        WriteValueList(*list, true, false);
    if (!aListList.Tag.isEmpty()) CloseTag(aListList.Tag, true);
}

void TExportParams::WriteRow(const TExportValueList& aValueList, const QString& aXMLTag) {
    if (!aXMLTag.isEmpty()) {
        OpenTag(aXMLTag);
        // The group tag is pushed instead of closed, so it stays open until the closing loop in
        // DoExport; the value list itself is closed with its own tag.
        OpenList.push_back(aXMLTag);
    }
    WriteValueList(aValueList, true, false);
}

} // namespace Ostwerk
