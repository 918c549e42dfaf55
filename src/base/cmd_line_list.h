#pragma once
// The command line as a key/value list: /key=value, -key=value or --key=value, keys without
// regard to case; a value enclosed in double quotes loses them once more.
#include "base/date_time.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace Ostwerk {

class TCmdLineList {
public:
    // Parses the program's arguments (the program name excluded).
    TCmdLineList();
    explicit TCmdLineList(const QStringList& arguments);

    bool ContainsKey(const QString& key) const;
    // Absent: false and an empty value.
    bool TryGetValue(const QString& key, QString& value, bool valueToLower = false) const;
    // True when the value starts with 1, j, t, w or y; absent: false, value unchanged.
    bool TryGetValue(const QString& key, bool& value) const;
    // A decimal number, 0 when it is none; absent: false, value unchanged.
    bool TryGetValue(const QString& key, quint64& value) const;
    // ISO 8601 or the locale's short date, 0 when it is neither; absent: false, value unchanged.
    bool TryGetValue(const QString& key, TDateTime& value) const;

    QStringList Keys() const { return FList.keys(); }

private:
    static QString NormalizeKey(const QString& key);
    const QString* Find(const QString& key) const;

    QHash<QString, QString> FList;
};

// The process-wide list of the program's command line.
const TCmdLineList& CmdLine();

} // namespace Ostwerk
