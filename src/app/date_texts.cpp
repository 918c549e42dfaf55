/*
 * Turns a TDateTime into fixed day-first texts: DecodeDateTime splits the value, DateText and
 * TimeText build zero-padded digits, and DateTexts supplies the locale's date separator and
 * weekday names. Those locale pieces sit in a per-thread cache that is refilled whenever the
 * default QLocale differs from the one it was built for, so each thread does the lookup once per
 * locale.
 */
#include "app/date_texts.h"

#include <QLocale>
#include <QStringList>

namespace Ostwerk {

namespace {

// Dates are formatted per cell of long lists: the locale's pieces are looked up once.
struct RDateTexts {
    QLocale Locale;
    QChar Separator;
    QStringList DayNames; // Monday first
};

const RDateTexts& DateTexts() {
    // Starts with no day names, so the first call on each thread always fills the cache.
    thread_local RDateTexts texts{QLocale::c(), QChar(), {}};
    const QLocale locale;
    if (texts.DayNames.isEmpty() || texts.Locale != locale) {
        texts.Locale = locale;
        texts.Separator = QLatin1Char('/');
        // The first character of the short date format that is no letter, digit, blank or quote
        // becomes the separator, e.g. "dd.MM.yy" gives "."; a format without one keeps "/".
        for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
            if (!c.isLetterOrNumber() && !c.isSpace() && c != QLatin1Char('\'')) {
                texts.Separator = c;
                break;
            }
        texts.DayNames.clear();
        for (int day = 1; day <= 7; ++day)
            texts.DayNames << locale.dayName(day, QLocale::LongFormat);
    }
    return texts;
}

void AppendDigits(QString& text, int value, int digits) {
    text += QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

QString DateText(const QDate& date, QChar separator) {
    QString text;
    text.reserve(10);
    AppendDigits(text, date.day(), 2);
    text += separator;
    AppendDigits(text, date.month(), 2);
    text += separator;
    AppendDigits(text, date.year(), 4);
    return text;
}

QString TimeText(const QTime& time, bool withSeconds) {
    QString text;
    text.reserve(8);
    AppendDigits(text, time.hour(), 2);
    text += QLatin1Char(':');
    AppendDigits(text, time.minute(), 2);
    if (withSeconds) {
        text += QLatin1Char(':');
        AppendDigits(text, time.second(), 2);
    }
    return text;
}

} // namespace

QString FormatShortDate(TDateTime aValue) {
    QDate date;
    QTime time;
    if (!DecodeDateTime(aValue, date, time)) return {};
    return DateText(date, DateTexts().Separator);
}

QString FormatShortDateTime(TDateTime aValue) {
    QDate date;
    QTime time;
    if (!DecodeDateTime(aValue, date, time)) return {};
    return DateText(date, DateTexts().Separator) + QLatin1Char(' ') + TimeText(time, false);
}

QString FormatLongDateTime(TDateTime aValue) {
    QDate date;
    QTime time;
    if (!DecodeDateTime(aValue, date, time)) return {};
    const RDateTexts& texts = DateTexts();
    // dayOfWeek runs from 1 (Monday) to 7, matching the list filled from dayName(1) onward, hence
    // the minus one.
    return texts.DayNames[date.dayOfWeek() - 1] + QStringLiteral(", ") + DateText(date, texts.Separator) +
           QStringLiteral(", ") + TimeText(time, true) + QStringLiteral(" Uhr");
}

} // namespace Ostwerk
