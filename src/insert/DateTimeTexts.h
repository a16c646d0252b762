#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The five forms of the current date and time that "Дата/время" writes.
class DateTimeTexts
{
public:
    enum Form {
        Date,            // the locale's short date
        MonthDay,        // full month name, a blank, the day: "январь 2"
        HourMinute,      // hour and minute without leading zeros: "9:5"
        TimeWithSeconds, // the locale's time with seconds
        Stamp,           // "[" date, blank, hour:minute "]"
    };
    static constexpr int FormCount = 5;

    static QString text(Form form, const QDateTime &now, const QLocale &locale);
};
