// What the link and location editors write into the quest, over a plain buffer.
#include "PrintQString.h"
#include "RecordingHost.h"
#include "TestNames.h"
#include "core/StringBuffer.h"
#include "insert/LinkWriter.h"
#include "insert/LocationWriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the link and location writers on an in-memory buffer and compares the text, the selection
// and the host calls they leave behind. Two tables of cases feed two parameterized tests: each
// sets up a StringBuffer, calls one write and checks the result, with the recording host showing
// whether a label refresh was asked for. Smaller tests cover a replaced selection, a label line
// and the ready-made location bodies. newBody has to stay above linkCases, since globals of one
// file are initialized from top to bottom and the table joins it into its expected texts.
const QString newBody = u"pln Эта метка находится в стадии разработки...\r\nend\r\n"_s;

struct LinkCase
{
    const char *name;
    QString text;
    int caret;
    // Asks for the location too, but an existing label wins: the :КУХНЯ row sets this and expects
    // nothing appended.
    bool create;
    QString expectedText;
    bool refreshed;
};

// A label counts when its whole line, apart from surrounding spaces and letter case, is the colon
// and the name. A new one goes to the end behind a line break of its own, even if the text already
// ends with one, which then leaves an empty line before the label.
const LinkCase linkCases[] = {
    {"nothing else without create",
     u"a\r\nb"_s,
     1,
     false,
     u"abtn кухня, Пойти на кухню\r\nb"_s,
     false},
    {"a missing label is appended",
     u"a\r\nb"_s,
     1,
     true,
     u"abtn кухня, Пойти на кухню\r\nb\r\n:кухня\r\n"_s + newBody,
     true},
    {"a label in another case counts",
     u"x\r\n:КУХНЯ\r\nend"_s,
     1,
     true,
     u"xbtn кухня, Пойти на кухню\r\n:КУХНЯ\r\nend"_s,
     false},
    {"a label on the last line without a line end counts",
     u"x\r\n:Кухня"_s,
     1,
     true,
     u"xbtn кухня, Пойти на кухню\r\n:Кухня"_s,
     false},
    {"a label line with spaces around it counts",
     u"x\r\n  :кухня  \r\nend"_s,
     1,
     true,
     u"xbtn кухня, Пойти на кухню\r\n  :кухня  \r\nend"_s,
     false},
    {"the name inside another line is no label",
     u"pln :кухня\r\n"_s,
     0,
     true,
     u"btn кухня, Пойти на кухнюpln :кухня\r\n\r\n:кухня\r\n"_s + newBody,
     true},
    {"a label followed by more text does not count",
     u":кухня большая\r\n"_s,
     0,
     true,
     u"btn кухня, Пойти на кухню:кухня большая\r\n\r\n:кухня\r\n"_s + newBody,
     true},
};

class LinkWriting : public testing::TestWithParam<LinkCase>
{
};

TEST_P(LinkWriting, writesTheLinkAndMaybeTheLocation)
{
    const LinkCase &c = GetParam();
    StringBuffer buffer(c.text);
    buffer.setSelStart(c.caret);
    RecordingHost host;
    // The braces fill the link by position: name, text, create flag, body. The first row shows
    // that the body stays unused when create is false.
    LinkWriter::write(buffer, host, {u"кухня"_s, u"Пойти на кухню"_s, c.create, newBody});
    // The link is 25 characters long: btn and a space make 4, the name 5, the comma and space 2,
    // the text 14. A caret at 1 therefore ends at 26.
    EXPECT_EQ(buffer.text(), c.expectedText);
    // The caret stands right after the link.
    EXPECT_EQ(buffer.selStart(), c.caret + 25);
    EXPECT_EQ(buffer.selLength(), 0);
    EXPECT_TRUE(buffer.isEnabled());
    // The whole list is compared, so a second refresh or another recorded call fails the row too.
    EXPECT_EQ(host.calls, c.refreshed ? QStringList{u"labels"_s} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         LinkWriting,
                         testing::ValuesIn(linkCases),
                         [](const testing::TestParamInfo<LinkCase> &info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the row names with their spaces go through testName.
                             return testName(info.param.name);
                         });

// The three selected characters give way to the link. Spaces around the name are kept, and an
// empty text still leaves the comma and the space after it.
TEST(LinkWriting, replacesTheSelectionAndWritesNamesAsTyped)
{
    StringBuffer buffer(u"xSELy"_s);
    buffer.setSelStart(1);
    buffer.setSelLength(3);
    RecordingHost host;
    LinkWriter::write(buffer, host, {u" a b "_s, u""_s, false, {}});
    EXPECT_EQ(buffer.text(), u"xbtn  a b , y"_s);
    EXPECT_EQ(LinkWriter::labelLine(u"кухня"_s), u":кухня"_s);
}

// The body has two independent parts: pln with a trailing space, and a line break followed by end.
// initialBody has one more CR LF after end than body(true, true).
TEST(LocationBody, isBuiltFromTheTwoCheckBoxes)
{
    EXPECT_EQ(LocationWriter::initialBody(), u"pln \r\nend\r\n"_s);
    EXPECT_EQ(LocationWriter::body(true, true), u"pln \r\nend"_s);
    EXPECT_EQ(LocationWriter::body(true, false), u"pln "_s);
    EXPECT_EQ(LocationWriter::body(false, true), u"\r\nend"_s);
    EXPECT_EQ(LocationWriter::body(false, false), u""_s);
}

struct LocationCase
{
    const char *name;
    QString text;
    int selStart;
    int selLength;
    QString body;
    // Steers the caret and adds nothing to the body. When set, the caret is expected four
    // characters past the start of the first lower-case pln, so behind its space.
    bool pln;
    QString expectedText;
    int expectedStart;
    int expectedLength;
    bool refreshed;
};

// The label line takes 8 characters with its CR LF. Where pln comes later it stands at 7 in the
// body, so the caret is 8 + 7 + 4 = 19. The PLN row has no lower-case match, and -1 + 4 gives the
// 3 in 8 + 3 = 11.
const LocationCase locationCases[] = {
    {"initial body on an empty line: caret after pln",
     u"a\r\n\r\nb"_s,
     3,
     0,
     u"pln \r\nend\r\n"_s,
     true,
     u"a\r\n:кухня\r\npln \r\nend\r\n\r\nb"_s,
     15,
     0,
     true},
    {"without pln the caret stands on the empty line under the label",
     u""_s,
     0,
     0,
     u"\r\nend"_s,
     false,
     u":кухня\r\n\r\nend"_s,
     8,
     0,
     true},
    {"an empty body leaves the caret after the label line",
     u""_s,
     0,
     0,
     u""_s,
     false,
     u":кухня\r\n"_s,
     8,
     0,
     true},
    // The match runs through the CR; the buffer ends a selection before a line
    // break it would cut in two, so the label line is selected without it.
    {"an existing label in another case is selected",
     u"x\r\n:Кухня\r\nend"_s,
     0,
     0,
     u"pln "_s,
     true,
     u"x\r\n:Кухня\r\nend"_s,
     3,
     6,
     false},
    {"a body without pln as written: three characters into the body",
     u""_s,
     0,
     0,
     u"PLN текст"_s,
     true,
     u":кухня\r\nPLN текст"_s,
     11,
     0,
     true},
    {"pln found later in the body",
     u""_s,
     0,
     0,
     u"; тут\r\npln x"_s,
     true,
     u":кухня\r\n; тут\r\npln x"_s,
     19,
     0,
     true},
    {"a selection stays: the location goes in front of it, on lines of its own",
     u"abc"_s,
     1,
     1,
     u"pln "_s,
     true,
     u"a\r\n:кухня\r\npln \r\nbc"_s,
     15,
     0,
     true},
    {"one character into a line: a line break in front and behind",
     u"a\r\nbc"_s,
     4,
     0,
     u"pln "_s,
     true,
     u"a\r\nb\r\n:кухня\r\npln \r\nc"_s,
     18,
     0,
     true},
    {"a label on the last line without a line end is selected",
     u"x\r\n  :КУХНЯ"_s,
     0,
     0,
     u"pln "_s,
     true,
     u"x\r\n  :КУХНЯ"_s,
     5,
     6,
     false},
    {"bare LF in the body counts as CR LF",
     u""_s,
     0,
     0,
     u"x\npln y"_s,
     true,
     u":кухня\r\nx\r\npln y"_s,
     15,
     0,
     true},
};

class LocationWriting : public testing::TestWithParam<LocationCase>
{
};

TEST_P(LocationWriting, writesOrSelects)
{
    const LocationCase &c = GetParam();
    StringBuffer buffer(c.text);
    buffer.setSelStart(c.selStart);
    buffer.setSelLength(c.selLength);
    RecordingHost host;
    LocationWriter::write(buffer, host, u"кухня"_s, c.body, c.pln);
    EXPECT_EQ(buffer.text(), c.expectedText);
    EXPECT_EQ(buffer.selStart(), c.expectedStart);
    // A new location leaves a bare caret, so 0; an existing label is selected from its colon, so
    // 6.
    EXPECT_EQ(buffer.selLength(), c.expectedLength);
    EXPECT_TRUE(buffer.isEnabled());
    EXPECT_EQ(host.calls, c.refreshed ? QStringList{u"labels"_s} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         LocationWriting,
                         testing::ValuesIn(locationCases),
                         [](const testing::TestParamInfo<LocationCase> &info) {
                             return testName(info.param.name);
                         });

} // namespace
