#pragma once
// The JSON document: the writer over RapidJSON's streaming writers (they let an object repeat a
// member name, which the "Files" object does) and the export format built on it.
#include "export/export_params.h"

#include <memory>

namespace Ostwerk {

class TqimJSON_Writer {
public:
    // Opens the root object; indented unless compressed.
    TqimJSON_Writer(TExportTextStream& aStream, bool aCompressed);
    ~TqimJSON_Writer();
    void OpenKey(const QString& aName);
    void OpenObject(const QString& aName);
    void OpenArray(const QString& aName);
    void Value(const QString& aValue, TExportValueType aValueType, const QString& aName);
    void CloseArray();
    void CloseObject();
    // Closes the root object and hands the rest to the stream.
    void Finish();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

class TExportParamsJSON : public TExportParams {
public:
    ~TExportParamsJSON() override;

protected:
    void CreateWriter() override;
    void OpenTag(const QString& aTag) override;
    void WriteValue(const QString& aValue, TExportValueType aValueType, const QString& aName) override;
    void CloseTag(const QString& aTag, bool aIndent) override;
    void FinishWriter() override;
    void DropWriter() noexcept override;

private:
    std::unique_ptr<TqimJSON_Writer> FWriter;
};

} // namespace Ostwerk
