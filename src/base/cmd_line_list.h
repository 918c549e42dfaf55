#pragma once
// The command line as a key/value list: /key=value, -key=value or --key=value, keys without
// regard to case; a value enclosed in double quotes loses them once more.
#include "base/date_time.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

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

    // The value as given, before the enclosing double quotes are removed: a list of paths keeps
    // a quoted item's separators only when the quotes reach the list reader.
    bool TryGetRawValue(const QString& key, QString& value) const;

    QStringList Keys() const { return FList.keys(); }

private:
    static QString NormalizeKey(const QString& key);
    const QString* Find(const QString& key) const;

    struct RValue {
        QString Raw;
        QString Dequoted;
    };
    QHash<QString, RValue> FList;
};

// Strict readings for callers that must refuse what they cannot read. An empty text and "0" are
// 0, meaning no bound; nullopt for anything else that is not a value.
// A byte count: ASCII digits only, within 64 bits.
std::optional<quint64> ParseSizeValue(const QString& text);
// An ISO 8601 date (with or without time) or the locale's short date.
std::optional<TDateTime> ParseDateValue(const QString& text);

// The process-wide list of the program's command line.
const TCmdLineList& CmdLine();

} // namespace Ostwerk
