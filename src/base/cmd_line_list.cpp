#include "base/cmd_line_list.h"

#include <QCoreApplication>
#include <QLocale>

namespace Ostwerk {

namespace {

QString TrimControl(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32) ++begin;
    while (end > begin && text[end - 1].unicode() <= 32) --end;
    return text.mid(begin, end - begin);
}

QDate ParseLocaleShortDate(const QString& text) {
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Short formats often carry a two-digit year; a typed four-digit year must work too.
    if (!format.contains(QStringLiteral("yyyy"))) format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    QDate date = locale.toDate(text, format);
    if (!date.isValid()) date = locale.toDate(text, QLocale::ShortFormat);
    return date;
}

} // namespace

TCmdLineList::TCmdLineList() : TCmdLineList(QCoreApplication::arguments().mid(1)) {}

TCmdLineList::TCmdLineList(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        const qsizetype eq = argument.indexOf(QLatin1Char('='));
        QString key = TrimControl(eq < 0 ? argument : argument.left(eq));
        QString value = eq < 0 ? QString() : TrimControl(argument.mid(eq + 1));
        key = NormalizeKey(key);
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        FList.insert(key, value); // a key given twice keeps its last value
    }
}

QString TCmdLineList::NormalizeKey(const QString& key) {
    qsizetype start = 0;
    while (start < key.size() && (key[start] == QLatin1Char('/') || key[start] == QLatin1Char('-'))) ++start;
    return key.mid(start).toLower();
}

const QString* TCmdLineList::Find(const QString& key) const {
    auto it = FList.constFind(NormalizeKey(key));
    return it == FList.constEnd() ? nullptr : &it.value();
}

bool TCmdLineList::ContainsKey(const QString& key) const { return Find(key) != nullptr; }

bool TCmdLineList::TryGetValue(const QString& key, QString& value, bool valueToLower) const {
    const QString* found = Find(key);
    value = found ? (valueToLower ? found->toLower() : *found) : QString();
    return found;
}

bool TCmdLineList::TryGetValue(const QString& key, bool& value) const {
    const QString* found = Find(key);
    if (!found) return false;
    const QString lower = found->toLower();
    value = !lower.isEmpty() && QStringLiteral("1jtwy").contains(lower[0]);
    return true;
}

bool TCmdLineList::TryGetValue(const QString& key, quint64& value) const {
    const QString* found = Find(key);
    if (!found) return false;
    bool ok = false;
    value = found->toULongLong(&ok, 10);
    if (!ok) value = 0;
    return true;
}

bool TCmdLineList::TryGetValue(const QString& key, TDateTime& value) const {
    const QString* found = Find(key);
    if (!found) return false;
    value = 0;
    if (found->isEmpty() || *found == QLatin1String("0")) return true;
    const QDateTime iso = QDateTime::fromString(*found, Qt::ISODateWithMs);
    if (iso.isValid()) {
        value = DateTimeFromQDateTime(iso);
        return true;
    }
    const QDate date = ParseLocaleShortDate(*found);
    if (date.isValid()) value = EncodeDateTime(date);
    return true;
}

const TCmdLineList& CmdLine() {
    static const TCmdLineList list;
    return list;
}

} // namespace Ostwerk
