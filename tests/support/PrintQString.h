#pragma once

#include <QString>

#include <ostream>

// Shows a QString in GoogleTest messages with its control characters visible.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"';
    for (const QChar c : s) {
        if (c == u'\r')
            *os << "\\r";
        else if (c == u'\n')
            *os << "\\n";
        else if (c == u'\t')
            *os << "\\t";
        else
            *os << QString(c).toStdString();
    }
    *os << '"';
}
