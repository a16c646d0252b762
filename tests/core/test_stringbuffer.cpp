// StringBuffer: the editor-buffer rules over a plain string, and EditorBuffer::find.
#include "core/StringBuffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

// Runs StringBuffer through short scripts of calls and checks the state they leave. Small helpers
// build Op values, a Case strings them together with the expected end state, and the Operations
// test replays each script on a new buffer, checking the results of find() on the way. Two more
// tests cover textRange() and changeCount(). Offsets count UTF-16 units of the normalized text,
// where each line end is CR LF and takes two.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// One call on the buffer; `result` is what find() must return.
struct Op
{
    // Find and FindQuiet differ only in the NoHighlight flag: the first selects its match, the
    // second must leave the selection alone.
    enum Kind { SetText, SelStart, SelLength, SelText, Find, FindQuiet } kind;
    QString text;
    // The meaning depends on kind: `a` is the offset for SelStart, the length for SelLength and
    // the start of a search, whose end is `b`. Kinds that don't use them leave them 0.
    int a = 0;
    int b = 0;
    int result = 0;
};

// The helpers bear the names of the buffer's methods, so a script in the table reads like the
// calls it makes. Members left out of the braces keep their defaults.
Op setText(const QString &text)
{
    return {Op::SetText, text};
}
Op selStart(int offset)
{
    return {Op::SelStart, {}, offset};
}
Op selLength(int len)
{
    return {Op::SelLength, {}, len};
}
Op selText(const QString &text)
{
    return {Op::SelText, text};
}
// `end` is exclusive, so a match may finish right at it; `result` is the offset of the match, or
// -1 for none.
Op find(const QString &what, int start, int end, int result)
{
    return {Op::Find, what, start, end, result};
}
Op findQuiet(const QString &what, int start, int end, int result)
{
    return {Op::FindQuiet, what, start, end, result};
}

struct Case
{
    const char *name;
    std::vector<Op> ops;
    // The state expected after the last call; what the calls before it leave behind is not
    // compared.
    QString text;
    int selStart;
    int selLength;
};

} // namespace

TEST(StringBuffer, Operations)
{
    // Two rows worked through. In "hello world" the selection 6..11 gives way to "there\nfriend",
    // which is 5 + 2 + 6 = 13 units once its LF has become CR LF, so the caret lands at 6 + 13 =
    // 19. In "a\r\nb" a caret set to 2 moves back to the CR at 1; the inserted line end goes in
    // front of the existing one and the caret stops at 1 + 2 = 3.
    const Case cases[] = {
        {"setText turns every line end into CR LF",
         {setText(u"a\nb\rc\u2029d\r\ne"_s)},
         u"a\r\nb\r\nc\r\nd\r\ne"_s,
         0,
         0},
        {"setText empties the selection at 0",
         {setText(u"abcdef"_s), selStart(2), selLength(3), setText(u"xyz\n"_s)},
         u"xyz\r\n"_s,
         0,
         0},
        {"caret is clamped below", {setText(u"abc"_s), selStart(-3)}, u"abc"_s, 0, 0},
        {"caret is clamped above", {setText(u"abc"_s), selStart(99)}, u"abc"_s, 3, 0},
        {"caret between CR and LF goes onto the CR",
         {setText(u"a\r\nb"_s), selStart(2)},
         u"a\r\nb"_s,
         1,
         0},
        {"caret after a line break stays", {setText(u"a\nb"_s), selStart(3)}, u"a\r\nb"_s, 3, 0},
        {"selection is clamped to the end",
         {setText(u"abc"_s), selStart(1), selLength(99)},
         u"abc"_s,
         1,
         2},
        {"negative selection length selects nothing",
         {setText(u"abc"_s), selStart(1), selLength(-1)},
         u"abc"_s,
         1,
         0},
        {"selection ending between CR and LF ends at the CR",
         {setText(u"ab\r\ncd"_s), selStart(0), selLength(3)},
         u"ab\r\ncd"_s,
         0,
         2},
        {"selection may take a whole line break",
         {setText(u"ab\r\ncd"_s), selStart(1), selLength(3)},
         u"ab\r\ncd"_s,
         1,
         3},
        {"setSelStart empties the selection",
         {setText(u"abc"_s), selStart(0), selLength(2), selStart(1)},
         u"abc"_s,
         1,
         0},
        {"setSelText replaces the selection, caret behind the new text",
         {setText(u"hello world"_s), selStart(6), selLength(5), selText(u"there\nfriend"_s)},
         u"hello there\r\nfriend"_s,
         19,
         0},
        {"setSelText inserts at the caret",
         {setText(u"ab"_s), selStart(1), selText(u"X\rY"_s)},
         u"aX\r\nYb"_s,
         5,
         0},
        {"setSelText with nothing deletes the selection",
         {setText(u"a\r\nb"_s), selStart(1), selLength(2), selText({})},
         u"ab"_s,
         1,
         0},
        {"setSelText before a line break keeps it whole",
         {setText(u"a\r\nb"_s), selStart(2), selText(u"\n"_s)},
         u"a\r\n\r\nb"_s,
         3,
         0},
        {"find selects the match, ignoring case",
         {setText(u"Один ДВА три два"_s), find(u"два"_s, 0, 100, 5)},
         u"Один ДВА три два"_s,
         5,
         3},
        {"find starts at start",
         {setText(u"Один ДВА три два"_s), find(u"два"_s, 6, 16, 13)},
         u"Один ДВА три два"_s,
         13,
         3},
        {"find with NoHighlight keeps the selection",
         {setText(u"Один ДВА три два"_s), selStart(1), findQuiet(u"ТРИ"_s, 0, 16, 9)},
         u"Один ДВА три два"_s,
         1,
         0},
        {"a match must end before end",
         {setText(u"abcabc"_s), selStart(1), selLength(1), find(u"abc"_s, 1, 5, -1)},
         u"abcabc"_s,
         1,
         1},
        {"a match may end at end",
         {setText(u"abcabc"_s), find(u"abc"_s, 1, 6, 3)},
         u"abcabc"_s,
         3,
         3},
        {"find clamps start and end",
         {setText(u"abc"_s), find(u"C"_s, -10, 100, 2)},
         u"abc"_s,
         2,
         1},
        {"find with end before start finds nothing",
         {setText(u"abc"_s), find(u"b"_s, 2, 0, -1)},
         u"abc"_s,
         0,
         0},
        {"find never finds an empty string",
         {setText(u"abc"_s), selStart(2), find({}, 0, 3, -1)},
         u"abc"_s,
         2,
         0},
        {"find from between CR and LF starts at the CR",
         {setText(u"ab\r\ncd"_s), find(u"\r\nCD"_s, 3, 99, 2)},
         u"ab\r\ncd"_s,
         2,
         4},
        {"find from just behind a line break starts there",
         {setText(u"a\r\nb\r\nb"_s), find(u"B"_s, 3, 99, 3)},
         u"a\r\nb\r\nb"_s,
         3,
         1},
        {"find to between CR and LF stops at the CR",
         {setText(u"ab\r\ncd"_s), find(u"b\r"_s, 0, 3, -1)},
         u"ab\r\ncd"_s,
         0,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new buffer for each case, so that no text or selection carries over from the one
        // before.
        StringBuffer buffer;
        for (const Op &op : c.ops) {
            switch (op.kind) {
            case Op::SetText:
                buffer.setText(op.text);
                break;
            case Op::SelStart:
                buffer.setSelStart(op.a);
                break;
            case Op::SelLength:
                buffer.setSelLength(op.a);
                break;
            case Op::SelText:
                buffer.setSelText(op.text);
                break;
            case Op::Find:
                // A search that fails must also leave the selection as it was. That shows only in
                // the checks after the loop, as in the row where "abc" would end at 6 but `end` is
                // 5.
                EXPECT_EQ(buffer.find(op.text, op.a, op.b), op.result);
                break;
            case Op::FindQuiet:
                EXPECT_EQ(buffer.find(op.text, op.a, op.b, EditorBuffer::NoHighlight), op.result);
                break;
            }
        }
        EXPECT_EQ(buffer.text(), c.text);
        EXPECT_EQ(buffer.length(), c.text.size());
        EXPECT_EQ(buffer.selStart(), c.selStart);
        EXPECT_EQ(buffer.selLength(), c.selLength);
        // The selected text is cut from the expected text, so a row need not spell it out, and
        // offset and length are checked against the characters they cover.
        EXPECT_EQ(buffer.selText(), c.text.mid(c.selStart, c.selLength));
    }
}

TEST(StringBuffer, TextRange)
{
    // The units are a 0, b 1, CR 2, LF 3, c 4, d 5, so offset 3 is the one that falls inside the
    // line break.
    const StringBuffer buffer(u"ab\ncd"_s); // "ab\r\ncd"
    struct Case
    {
        int start;
        int len;
        QString expected;
    };
    // The start is corrected first and the length counts from there: {3, 3} starts at 2 and ends
    // at 2 + 3 = 5, giving CR LF and c. For {3, 1} the end comes to 3, inside the break, and moves
    // back to 2, leaving nothing. {-5, 2} starts at 0 and still takes two units.
    const Case cases[] = {
        {0, 2, u"ab"_s},
        {0, 3, u"ab"_s}, // would end between CR and LF
        {2, 2, u"\r\n"_s},
        {3, 1, u""_s},      // starts at the CR, ends there too
        {3, 3, u"\r\nc"_s}, // starts at the CR
        {-5, 2, u"ab"_s},
        {4, 99, u"cd"_s},
        {6, 5, u""_s},
        {99, 5, u""_s},
        {1, -1, u""_s},
        {0, 0x7fffffff, u"ab\r\ncd"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.len));
        EXPECT_EQ(buffer.textRange(c.start, c.len), c.expected);
    }
}

TEST(StringBuffer, CountsTextChangesOnly)
{
    StringBuffer buffer;
    buffer.setText(u"one two"_s);
    buffer.find(u"one"_s, 0, 7);
    buffer.setSelStart(4);
    buffer.setSelLength(3);
    // Only setText() has counted so far; the search that selected "one" and the two selection
    // setters add nothing.
    EXPECT_EQ(buffer.changeCount(), 1);
    buffer.setSelText(u"three"_s);
    buffer.setSelText({});
    // Each setSelText() call counts, even one that alters nothing. The first puts "three" over
    // "two" and leaves an empty selection at 9; the second then replaces nothing with nothing, yet
    // the count goes from 2 to 3.
    EXPECT_EQ(buffer.changeCount(), 3);
    EXPECT_EQ(buffer.text(), u"one three"_s);
}
