#include "insert/LocationWriter.h"

#include "core/EditorBuffer.h"
#include "core/Text.h"
#include "insert/InsertionHost.h"
#include "insert/LinkWriter.h"

#include <algorithm>

namespace {
const QString kPln = QStringLiteral("pln ");
const QString kCrLf = QStringLiteral("\r\n");

// Whether `offset` stands at the start of a line.
bool startsLine(const EditorBuffer &buffer, int offset)
{
    // Two characters back from inside a line break would read that break.
    return offset == 0
           || (buffer.validOffset(offset - 2) == offset - 2
               && buffer.textRange(offset - 2, 2) == kCrLf);
}

// Whether `offset` stands at the end of a line: before its line break or at
// the end of the text.
bool endsLine(const EditorBuffer &buffer, int offset)
{
    return offset >= buffer.length() || buffer.textRange(offset, 2) == kCrLf;
}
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
    if (const std::optional<TextSpan> existing = LinkWriter::findLabelLine(buffer.text(), name)) {
        // A location of that name is selected instead: its label line.
        buffer.setSelStart(existing->start);
        buffer.setSelLength(existing->length);
    } else {
        // Text that was selected stays: the location goes in front of it.
        buffer.setSelStart(caret);
        const QString location = LinkWriter::labelLine(name) + kCrLf + body;
        // The location stands on lines of its own, and so does the text around it.
        const QString before = startsLine(buffer, caret) ? QString() : kCrLf;
        const QString after
            = location.endsWith(kCrLf) || endsLine(buffer, caret) ? QString() : kCrLf;
        buffer.setSelText(before + location + after);
        const int bodyStart = caret + int(before.size() + location.size() - body.size());
        if (pln) {
            // Behind the first "pln " (as written); without one, 3 characters into
            // the body, where it would stand if the body began with it.
            const qsizetype at = body.indexOf(kPln);
            buffer.setSelStart(bodyStart + int(std::min(body.size(), at + 1 + 3)));
        } else {
            buffer.setSelStart(bodyStart);
        }
        host.refreshLabelPanel();
    }
    buffer.setEnabled(true);
}
