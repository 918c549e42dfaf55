#include "export/export_value_list.h"

#include <QLocale>
#include <cmath>

namespace Ostwerk {

QString IsoDateTimeText(TDateTime aValue, bool aInputIsUTC) {
    if (!std::isfinite(aValue) || std::trunc(aValue) == 0) return {};
    QDate date;
    QTime time;
    if (!DecodeDateTime(aValue, date, time)) return {};
    if (aInputIsUTC) return QDateTime(date, time, Qt::UTC).toString(Qt::ISODateWithMs);
    const QDateTime local(date, time);
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

void TExportValueList::Add(const QString& NodeName, const QString& NodeValue, TExportValueType NodeType) {
    FValues.push_back({NodeName, NodeValue, NodeType});
}

void TExportValueList::Add(const QString& NodeName, TDateTime NodeValue, bool aInputIsUTC,
                           TExportValueType NodeType) {
    FValues.push_back({NodeName, IsoDateTimeText(NodeValue, aInputIsUTC), NodeType});
}

void TExportValueList::Add(const QString& NodeName, qint64 NodeValue, bool aNull) {
    FValues.push_back({NodeName, aNull ? QString() : QString::number(NodeValue), TExportValueType::vtInt64});
}

void TExportValueList::Add(const QString& NodeName, quint64 NodeValue, bool aNull) {
    FValues.push_back({NodeName, aNull ? QString() : QString::number(NodeValue), TExportValueType::vtUInt64});
}

void TExportValueList::Add(const QString& NodeName, double NodeValue, bool aNull) {
    // Fixed notation with 15 significant digits and no decimals, in the locale's format.
    QString text;
    if (!aNull) {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        text = locale.toString(std::round(NodeValue), 'f', 0);
    }
    FValues.push_back({NodeName, text, TExportValueType::vtExtended});
}

void TExportValueList::Add(const QString& NodeName, bool NodeValue, bool aNull) {
    FValues.push_back({NodeName,
                       aNull       ? QString()
                       : NodeValue ? QStringLiteral("True")
                                   : QStringLiteral("False"),
                       TExportValueType::vtBoolean});
}

} // namespace Ostwerk
