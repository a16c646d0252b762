#pragma once

#include <QByteArray>

// An iFiction record whose story holds `depth` - 2 elements nested one in
// another: `depth` levels in all.
inline QByteArray nestedRecord(qsizetype depth)
{
    QByteArray xml = "<ifindex version=\"1.0\" "
                     "xmlns=\"http://babel.ifarchive.org/protocol/iFiction/\"><story>";
    for (qsizetype i = 2; i < depth; ++i)
        xml += "<a>";
    for (qsizetype i = 2; i < depth; ++i)
        xml += "</a>";
    return xml + "</story></ifindex>";
}
