#pragma once

#include <QDate>
#include <QString>

// The holiday table built into the program, keyed by month * 100 + day
// (1 January is 101, 31 December is 1231).

// The observances of the day with this key, or "" when the table has none.
QString holidayText(int key);

// "Сегодня праздник: " and the day's text, or "" when the day has none.
QString holidayGreeting(QDate date);
