/*
 * Turns one moment into the text of a chosen form. The date, the month name and the time with
 * seconds follow the given locale, while hour and minute are joined by hand without padding.
 */
#include "insert/DateTimeTexts.h"

namespace {
// The locale's long time format without its time zone: the time with seconds.
QString timeWithSecondsFormat(const QLocale &locale)
{
    // Drops each unquoted "t" and then the blank it leaves: "HH:mm:ss t" becomes "HH:mm:ss". Quote
    // marks are copied too, so quoted text stays literal when the format is used.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result.append(c);
    }
    return result.trimmed();
}

QString hourMinute(const QTime &time)
{
    return QString::number(time.hour()) + QLatin1Char(':') + QString::number(time.minute());
}
} // namespace

QString DateTimeTexts::text(Form form, const QDateTime &now, const QLocale &locale)
{
    switch (form) {
    case Date:
        return locale.toString(now.date(), QLocale::ShortFormat);
    case MonthDay:
        return locale.standaloneMonthName(now.date().month(), QLocale::LongFormat)
               + QLatin1Char(' ') + QString::number(now.date().day());
    case HourMinute:
        return hourMinute(now.time());
    case TimeWithSeconds:
        return locale.toString(now.time(), timeWithSecondsFormat(locale));
    case Stamp:
        return QLatin1Char('[') + locale.toString(now.date(), QLocale::ShortFormat)
               + QLatin1Char(' ') + hourMinute(now.time()) + QLatin1Char(']');
    }
    // Reached only with a value outside the enumeration.
    return QString();
}
