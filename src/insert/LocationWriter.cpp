#include "insert/LocationWriter.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"
#include "insert/InsertionHost.h"
#include "insert/LinkWriter.h"

#include <algorithm>

namespace {
const QString kPln = QStringLiteral("pln ");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QString LocationWriter::initialBody()
{
    return kPln + kCrLf + QStringLiteral("end") + kCrLf;
}

QString LocationWriter::body(bool pln, bool end)
{
    QString text;
    if (pln)
        text = kPln;
    if (end)
        text += kCrLf + QStringLiteral("end");
    return text;
}

void LocationWriter::write(EditorBuffer &buffer,
                           InsertionHost &host,
                           const QString &name,
                           const QString &typedBody,
                           bool pln)
{
    // Offsets below count line ends as the buffer does, as CR LF.
    const QString body = normalizeLineEnds(typedBody);
    buffer.setEnabled(false);
    const int caret = buffer.selStart();
    const QString label = LinkWriter::labelLine(name);
    // A location of that name is selected (its label line through the CR) instead.
    if (buffer.find(label + QLatin1Char('\r'), 0, buffer.length()) < 0) {
        // Text that was selected stays: the location goes in front of it.
        buffer.setSelStart(caret);
        buffer.setSelText(label + kCrLf + body);
        const int end = buffer.selStart();
        if (pln) {
            // Behind the first "pln " (as written); without one, 3 characters into
            // the body, where it would stand if the body began with it.
            const qsizetype at = body.indexOf(kPln);
            const qsizetype rest = std::max<qsizetype>(0, body.size() - (at + 1 + 3));
            buffer.setSelStart(end - int(rest));
        } else {
            buffer.setSelStart(caret + int(label.size() + kCrLf.size()));
        }
        host.refreshLabelPanel();
    }
    buffer.setEnabled(true);
}
