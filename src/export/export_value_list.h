#pragma once
// The content of an export as lists of named values, each carried as text with a type that tells
// the writer how to render it.
#include "base/date_time.h"
#include "export/export_value_type.h"

#include <QString>
#include <memory>
#include <vector>

namespace Ostwerk {

struct RExportValue {
    QString Name;
    QString Value; // empty: no value
    TExportValueType ValueType = TExportValueType::vtString;
};

class TExportValueList {
public:
    QString Tag; // the enclosing group; empty writes the values without one

    void Add(const QString& NodeName, const QString& NodeValue,
             TExportValueType NodeType = TExportValueType::vtString);
    // Day 0 gives an empty value; otherwise ISO 8601, as UTC with "Z" or local with its offset.
    void Add(const QString& NodeName, TDateTime NodeValue, bool aInputIsUTC, TExportValueType NodeType);
    void Add(const QString& NodeName, qint64 NodeValue, bool aNull = false);
    void Add(const QString& NodeName, quint64 NodeValue, bool aNull = false);
    void Add(const QString& NodeName, double NodeValue, bool aNull = false);
    void Add(const QString& NodeName, bool NodeValue, bool aNull = false);
    // A character literal would otherwise be taken as a boolean.
    void Add(const QString&, const char*, TExportValueType = TExportValueType::vtString) = delete;

    const std::vector<RExportValue>& Values() const { return FValues; }
    bool IsEmpty() const { return FValues.empty(); }
    int Count() const { return int(FValues.size()); }
    const RExportValue& operator[](int index) const { return FValues.at(size_t(index)); }
    // Keeps the capacity, for lists refilled once per row.
    void Clear() { FValues.clear(); }

private:
    std::vector<RExportValue> FValues;
};

class TListValueList {
public:
    QString Tag;
    TExportValueList& AddList() { return *FLists.emplace_back(std::make_unique<TExportValueList>()); }
    const std::vector<std::unique_ptr<TExportValueList>>& Lists() const { return FLists; }

private:
    std::vector<std::unique_ptr<TExportValueList>> FLists;
};

// ISO 8601 with milliseconds: local time with its offset to UTC, or UTC with "Z"; empty for day 0.
QString IsoDateTimeText(TDateTime aValue, bool aInputIsUTC);

} // namespace Ostwerk
