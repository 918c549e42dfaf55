#pragma once
// The text table: one line per value list, values joined by the separator. Without a separator
// (the file list) every value is written as it is.
#include "export/export_params.h"

namespace Ostwerk {

class TExportParamsCSV : public TExportParams {
public:
    TExportParamsCSV();
    bool WithFieldSeparator = false; // a value was written on this line already

    // The field text of a value: quoted when it holds the separator or a line break.
    QString FieldText(const QString& aValue) const;

protected:
    void CreateWriter() override;
    void OpenTag(const QString&) override {}
    void WriteValue(const QString& aValue, TExportValueType aValueType, const QString& aName) override;
    void CloseTag(const QString&, bool) override {}
    void WriteValueList(const TExportValueList& aList, bool aClose, bool aIsColumns) override;
    void FinishWriter() override {}
    void DropWriter() noexcept override {}
};

} // namespace Ostwerk
