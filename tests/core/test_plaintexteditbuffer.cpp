// The editor widget's buffer against the plain string buffer, and its offset mapping.
#include "core/Cp1251.h"
#include "core/PlainTextEditBuffer.h"
#include "core/StringBuffer.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;

static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"';
    for (const QChar c : s) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            *os << char(c.unicode());
        else
            *os << "\\u" << std::hex << int(c.unicode()) << std::dec;
    }
    *os << '"';
}

namespace {

// Pieces random texts are made of: letters of both alphabets, U+00A0, NUL and
// other control characters, a surrogate pair, and every kind of line end (U+2028
// and U+2029 among them).
const QString kPieces[] = {
    u"a"_s,      u"Z"_s,      u"ж"_s,          u"Ё"_s,
    u"ё"_s,      u" "_s,      u"\u00a0"_s,     QString(QChar(0)),
    u"\t"_s,     u"\x01"_s,   u"\x1f"_s,       u"\x7f"_s,
    u"\x98"_s,   u"\u2028"_s, u"\U0001F600"_s, u"\r\n"_s,
    u"\r\n"_s,   u"\n"_s,     u"\r"_s,         u"\u2029"_s,
    u"\r\r\n"_s, u"\n\r"_s,
};

QString randomText(QRandomGenerator &rng, int maxPieces)
{
    QString text;
    const int pieces = int(rng.bounded(maxPieces + 1));
    for (int i = 0; i < pieces; ++i)
        text += kPieces[rng.bounded(int(std::size(kPieces)))];
    return text;
}

// The lines a walk hands out.
QStringList walked(const LineWalk &lines)
{
    QStringList out;
    lines([&out](QStringView line) { out.append(line.toString()); });
    return out;
}

// An offset a little beyond both ends now and then, to exercise clamping.
int randomOffset(QRandomGenerator &rng, int length)
{
    return int(rng.bounded(-3, length + 4));
}

// The widget position of a text offset, worked out the slow way.
int widgetPositionOf(const QString &text, int offset)
{
    if (offset > 0 && offset < text.size() && text.at(offset) == u'\n')
        --offset;
    return offset - int(QStringView(text).first(offset).count(u'\n'));
}

// Colours every word with a letter "а" in it, as a highlighter would: its
// format changes are reported as changes of the document.
class WordColours : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        QTextCharFormat red;
        red.setForeground(Qt::red);
        static const QRegularExpression words(u"\\S*а\\S*"_s);
        for (auto it = words.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch word = it.next();
            setFormat(int(word.capturedStart()), int(word.capturedLength()), red);
        }
    }
};

class PlainTextEditBufferTest : public ::testing::Test
{
protected:
    QPlainTextEdit edit;
    PlainTextEditBuffer widget{&edit};
};

} // namespace

TEST_F(PlainTextEditBufferTest, AgreesWithStringBufferUnderRandomEdits)
{
    QRandomGenerator rng(20240611);
    StringBuffer plain;
    for (int step = 0; step < 4000; ++step) {
        const int length = plain.length();
        QString op;
        switch (rng.bounded(10)) {
        case 0:
            if (rng.bounded(8) == 0) { // rarely: throw the text away
                const QString text = randomText(rng, 200);
                op = u"setText"_s;
                plain.setText(text);
                // Shared with the caller, or handed over to be converted where it lies.
                widget.setText(rng.bounded(2) == 0 ? text : QString(text.constData(), text.size()));
                break;
            }
            Q_FALLTHROUGH();
        case 1:
        case 2: {
            const int at = randomOffset(rng, length);
            op = u"setSelStart %1"_s.arg(at);
            plain.setSelStart(at);
            widget.setSelStart(at);
            break;
        }
        case 3:
        case 4: {
            const int len = int(rng.bounded(-2, 12));
            op = u"setSelLength %1"_s.arg(len);
            plain.setSelLength(len);
            widget.setSelLength(len);
            break;
        }
        case 5:
        case 6:
        case 7: {
            const QString text = randomText(rng, 6);
            op = u"setSelText"_s;
            plain.setSelText(text);
            widget.setSelText(text);
            break;
        }
        default: { // a search that selects what it finds
            const int from = randomOffset(rng, length);
            const QString what = plain.textRange(from, int(rng.bounded(1, 4))).toUpper();
            const int start = randomOffset(rng, length);
            const int end = randomOffset(rng, length);
            op = u"find %1..%2"_s.arg(start).arg(end);
            ASSERT_EQ(widget.find(what, start, end), plain.find(what, start, end)) << step;
            break;
        }
        }
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << op.toStdString());

        ASSERT_EQ(widget.length(), plain.length());
        ASSERT_EQ(widget.text(), plain.text());
        ASSERT_EQ(widget.selStart(), plain.selStart());
        ASSERT_EQ(widget.selLength(), plain.selLength());
        ASSERT_EQ(widget.selText(), plain.selText());
        for (int probe = 0; probe < 3; ++probe) {
            const int start = randomOffset(rng, plain.length());
            const int len = int(rng.bounded(-1, 12));
            ASSERT_EQ(widget.validOffset(start), plain.validOffset(start)) << start;
            ASSERT_EQ(widget.textRange(start, len), plain.textRange(start, len))
                << start << "+" << len;
            const QString what = plain.textRange(randomOffset(rng, plain.length()), 2);
            const int end = randomOffset(rng, plain.length());
            ASSERT_EQ(widget.find(what, start, end, EditorBuffer::NoHighlight),
                      plain.find(what, start, end, EditorBuffer::NoHighlight))
                << start << ".." << end;
        }
    }
}

// Line lengths that throw the mapping's estimates off: long lines among many
// empty ones, and both at the ends of the document.
TEST_F(PlainTextEditBufferTest, MapsEveryOffsetAndBack)
{
    const QString longLine(3000, u'ы');
    const QString empties = u"\r\n"_s.repeated(1500);
    const QString texts[] = {
        QString(),
        u"\r\n"_s,
        empties,
        longLine + empties,
        empties + longLine,
        empties + longLine + empties + u"x"_s,
        (u"ab\r\n"_s + longLine.first(500) + u"\r\n\r\n"_s).repeated(5),
    };
    for (const QString &text : texts) {
        widget.setText(text);
        ASSERT_EQ(widget.length(), text.size());
        for (int offset = 0; offset <= text.size(); ++offset) {
            const int position = widget.toWidget(offset);
            ASSERT_EQ(position, widgetPositionOf(text, offset)) << offset;
            const bool onLf = offset > 0 && text.at(offset - 1) == u'\r' && offset < text.size()
                              && text.at(offset) == u'\n';
            ASSERT_EQ(widget.toOffset(position), onLf ? offset - 1 : offset) << offset;
        }
    }
}

TEST_F(PlainTextEditBufferTest, EveryCp1251ByteButLineEndsSurvivesTheWidget)
{
    QByteArray bytes;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n')
            bytes += char(byte);
    }
    widget.setText(Cp1251::decode(bytes));
    EXPECT_EQ(Cp1251::encode(widget.text()), bytes);
    EXPECT_EQ(Cp1251::encode(widget.textRange(0, widget.length())), bytes);
}

// The copy kept by followChanges() is the document's text, whatever edits come:
// typing, deleting, pastes over several lines and chunks, undo and redo, whole
// new texts, with a highlighter colouring as the text changes.
TEST_F(PlainTextEditBufferTest, AFollowedCopyStaysTheDocumentsText)
{
    QRandomGenerator rng(2026);
    QString start;
    for (int line = 0; line < 3000; ++line)
        start += randomText(rng, 12) + u"\r\n"_s;
    widget.setText(start);
    WordColours colours(edit.document());
    ASSERT_EQ(walked(widget.lines()), splitCrLf(widget.text())); // read from the document
    widget.followChanges();
    ASSERT_EQ(widget.deferredText()(), widget.text());

    const std::function<QString()> early = widget.deferredText();
    const QString earlyText = widget.text();
    for (int step = 0; step < 1500; ++step) {
        QTextCursor cursor = edit.textCursor();
        const int characters = edit.document()->characterCount() - 1;
        cursor.setPosition(int(rng.bounded(characters + 1)));
        if (rng.bounded(3) == 0) // a selection, often over line ends and chunks
            cursor.setPosition(std::min(characters, cursor.position() + int(rng.bounded(40000))),
                               QTextCursor::KeepAnchor);
        QString op;
        switch (rng.bounded(12)) {
        case 0:
        case 1:
        case 2:
            op = u"type"_s;
            cursor.insertText(randomText(rng, 3));
            break;
        case 3:
            op = u"backspace"_s;
            cursor.deletePreviousChar();
            break;
        case 4:
            op = u"delete"_s;
            cursor.deleteChar();
            break;
        case 5:
            op = u"paste"_s;
            edit.setTextCursor(cursor);
            edit.insertPlainText(randomText(rng, 400).repeated(int(rng.bounded(1, 60))));
            break;
        case 6: // several changes as one step of undo
            op = u"edit block"_s;
            cursor.beginEditBlock();
            cursor.insertText(randomText(rng, 20));
            cursor.movePosition(QTextCursor::StartOfBlock);
            cursor.insertText(u"; "_s);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 3);
            cursor.removeSelectedText();
            cursor.endEditBlock();
            break;
        case 7:
        case 8:
            op = u"undo"_s;
            for (int n = int(rng.bounded(1, 4)); n > 0; --n)
                edit.undo();
            break;
        case 9:
            op = u"redo"_s;
            for (int n = int(rng.bounded(1, 4)); n > 0; --n)
                edit.redo();
            break;
        case 10:
            op = u"setSelText"_s;
            widget.setSelStart(int(rng.bounded(widget.length() + 1)));
            widget.setSelLength(int(rng.bounded(300)));
            widget.setSelText(randomText(rng, 30));
            break;
        default:
            if (rng.bounded(10) == 0) {
                op = u"setText"_s;
                widget.setText(rng.bounded(4) == 0 ? QString() : start + randomText(rng, 50));
            } else {
                op = u"cut"_s;
                cursor.removeSelectedText();
            }
            break;
        }
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << op.toStdString());
        ASSERT_EQ(widget.deferredText()(), widget.text());
        // Lines that run across the copy's pieces come out whole.
        ASSERT_EQ(walked(widget.lines()), splitCrLf(widget.text()));
    }
    // A copy taken earlier still makes the text as it was then.
    EXPECT_EQ(early(), earlyText);

    // Whole texts one after another, some as long as the one they replace.
    // A line longer than two of the copy's pieces too.
    const QString longLine = u"a\r\n"_s + QString(40000, u'x') + u"\r\nb\r\n"_s;
    for (const QString &text : {u"abc"_s,
                                u"xyz"_s,
                                QString(),
                                QString(),
                                u"q\r\nw"_s,
                                u"e\r\nr"_s,
                                u"e\r\nr"_s,
                                longLine}) {
        widget.setText(text);
        ASSERT_EQ(widget.deferredText()(), text);
        ASSERT_EQ(walked(widget.lines()), splitCrLf(text));
    }
    // The document also breaks lines at U+FDD0 and U+FDD1, and so does the copy.
    widget.setText(u"a\uFDD0b\uFDD1c\u2028d"_s);
    EXPECT_EQ(widget.text(), u"a\r\nb\r\nc\r\nd"_s);
    EXPECT_EQ(widget.deferredText()(), widget.text());
}

// A text read again: the same characters (whatever its line ends) keep the
// document, resetting the caret, the undo history and the modified mark; other
// characters replace it. With and without the kept copy.
TEST_F(PlainTextEditBufferTest, ReloadingTheSameTextKeepsTheDocument)
{
    for (const bool followed : {false, true}) {
        SCOPED_TRACE(followed ? "followed" : "not followed");
        QPlainTextEdit otherEdit;
        PlainTextEditBuffer buffer{&otherEdit};
        if (followed)
            buffer.followChanges();
        buffer.setText(u"one\r\ntwo"_s);
        QTextCursor cursor = otherEdit.textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u"x"_s);
        cursor.deletePreviousChar();
        ASSERT_TRUE(otherEdit.document()->isUndoAvailable());

        int changes = 0;
        QObject::connect(otherEdit.document(), &QTextDocument::contentsChange, [&] { ++changes; });
        buffer.reloadText(u"one\ntwo"_s);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(buffer.text(), u"one\r\ntwo"_s);
        EXPECT_EQ(buffer.selStart(), 0);
        EXPECT_FALSE(otherEdit.document()->isUndoAvailable());
        EXPECT_FALSE(otherEdit.document()->isModified());

        for (const QString &other : {u"one\r\ntwO"_s, u"one\r\ntwo\r\n"_s, QString()}) {
            buffer.reloadText(other);
            EXPECT_EQ(buffer.text(), other);
            EXPECT_EQ(buffer.deferredText()(), other);
        }
    }
}

// Several stretches replaced at once: the widget and the string buffer agree on
// the text and the caret, and one undo of the widget brings the text back.
TEST_F(PlainTextEditBufferTest, ReplacesStretchesAsOneEdit)
{
    const QString text = u":a\r\ngoto a\r\npln x\r\nbtn a, A\r\n"_s;
    StringBuffer plain;
    for (EditorBuffer *buffer :
         {static_cast<EditorBuffer *>(&widget), static_cast<EditorBuffer *>(&plain)}) {
        buffer->setText(text);
        buffer->setSelStart(int(text.indexOf(u"x"_s)));
        buffer->replaceAsEdit({{0, 2, u":зала\r\nstep"_s}, {9, 1, u"зала"_s}, {23, 1, u"зала"_s}});
        EXPECT_EQ(buffer->text(), u":зала\r\nstep\r\ngoto зала\r\npln x\r\nbtn зала, A\r\n"_s);
        EXPECT_EQ(buffer->selStart(), int(buffer->text().indexOf(u"x"_s)));
    }
    ASSERT_TRUE(edit.document()->isUndoAvailable());
    edit.undo();
    EXPECT_EQ(widget.text(), text);
}
