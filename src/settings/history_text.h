#pragma once
// The text form of a recently-used list of texts (search, replacement, filter texts): entries joined
// by ";", an entry holding ";" or a double quote enclosed in double quotes with inner ones doubled.
#include <QString>
#include <QStringList>

namespace Ostwerk {

QString HistoryText(const QStringList& aEntries);
// Splits at ";" outside quotes and removes the quoting; empty entries are dropped.
QStringList HistoryEntries(const QString& aText);

} // namespace Ostwerk
