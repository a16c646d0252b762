// Template files: the parts read through their markers, malformed files, and
// the folder of templates in alphabetical order.
#include "PrintQString.h"
#include "TestNames.h"
#include "core/Cp1251.h"
#include "core/StringBuffer.h"
#include "insert/Snippet.h"
#include "insert/TemplateLibrary.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A well-formed template, lines joined with CR LF.
QString lines(const QStringList &list)
{
    // The line end goes between the lines and not after the last one. A list that should end with
    // CR LF needs an empty string as its last item, as wellFormed has.
    return list.join(u"\r\n"_s);
}

const QString wellFormed = lines({
    u"Any text before the markers is ignored."_s,
    u"_название=  Дверь в подвал  "_s,
    u"_:помощь"_s,
    u"  Дописывает подвал."_s,
    u"Вторая строка.  "_s,
    u"_end"_s,
    u"_btn :door , Дверь: btn <метка>, <надпись> "_s,
    u"_btn  p, Просто p"_s,
    u"_:шаблон"_s,
    u":подвал"_s,
    u"pln Темно."_s,
    u"end"_s,
    u"_end"_s,
    u"_:door"_s,
    u"btn |начало_выделения|метка|конец_выделения|, Открыть"_s,
    u"pln ещё строка"_s,
    u"_end"_s,
    u""_s,
});

// Reads all the parts from one text, so it also shows that the sections do not run into each
// other.
TEST(Template, readsEveryPartOfAWellFormedFile)
{
    const Template t(wellFormed);
    EXPECT_EQ(t.title(), u"Дверь в подвал"_s);
    // Blanks go at both ends; line ends stay, so do blanks in front of them.
    EXPECT_EQ(t.help(), u"Дописывает подвал.\r\nВторая строка.  \r\n"_s);
    // The block begins after the line end of its marker and stops right before "_end", so the CR
    // LF behind its last line belongs to it.
    EXPECT_EQ(t.mainBlock(), u":подвал\r\npln Темно.\r\nend\r\n"_s);
    // Fatal, because the lines below index the list and would read past its end if a button were
    // lacking.
    ASSERT_EQ(t.buttons().size(), 2);
    const TemplateButton &door = t.buttons()[0];
    EXPECT_EQ(door.caption, u":door"_s);
    EXPECT_EQ(door.description, u"Дверь: btn <метка>, <надпись>"_s);
    // Unlike the main block, a snippet loses the line end in front of its "_end". Written at the
    // caret, it must not break the line there.
    EXPECT_EQ(door.snippet,
              u"btn |начало_выделения|метка|конец_выделения|, Открыть\r\npln ещё строка"_s);
    EXPECT_EQ(door.tag(), door.description + u"°°°"_s + door.snippet);
    // "p" has its section under "_:" alone, which this file lacks.
    EXPECT_EQ(t.buttons()[1].caption, u"p"_s);
    EXPECT_EQ(t.buttons()[1].description, u"Просто p"_s);
    EXPECT_EQ(t.buttons()[1].snippet, QString());
}

// The markers are in capitals here and are still found. Trimming takes the two blanks before
// "first", but the two after "second" have a CR LF behind them and are no longer at the end.
TEST(Template, helpKeepsItsInnerLineEndsAndLosesOuterBlanks)
{
    const Template t(lines({u"_:ПОМОЩЬ"_s, u"  first"_s, u"second  "_s, u"_END"_s}));
    EXPECT_EQ(t.help(), u"first\r\nsecond  \r\n"_s);
}

// An expected part written as {} is a null QString. It compares equal to an empty one, so the
// cases do not tell an absent part from an empty part.
struct PartCase
{
    const char *name;
    QString text;
    QString title;
    QString help;
    QString mainBlock;
};

// A title counts only when a line end follows it, and a lone CR is enough. The first "_end" closes
// a section even inside a word, so "count_end" leaves "раз count" as the help. A main block that
// holds nothing but blanks, tabs and line ends is read as empty, while one with any text keeps the
// blank lines around it.
const PartCase partCases[] = {
    {"empty file", u""_s, {}, {}, {}},
    {"markers in another case", u"_НАЗВАНИЕ=Т\r\n_:ШАБЛОН\r\nx\r\n_END"_s, u"Т"_s, {}, u"x\r\n"_s},
    {"title on the last line without a line end", u"_название=Т"_s, {}, {}, {}},
    {"title made of blanks", u"_название=   \r\n"_s, {}, {}, {}},
    {"title ends at CR alone", u"_название=Т\rрест"_s, u"Т"_s, {}, {}},
    {"only the first title counts", u"_название=А\r\n_название=Б\r\n"_s, u"А"_s, {}, {}},
    {"help without _end", u"_:помощь\r\nтекст"_s, {}, {}, {}},
    {"help ends at the first _end, wherever it stands",
     u"_:помощь\r\nраз count_end два\r\n_end"_s,
     {},
     u"раз count"_s,
     {}},
    {"help marker run into its _end", u"_:помощь_end"_s, {}, {}, {}},
    {"main block without _end", u"_:шаблон\r\n:a\r\nend\r\n"_s, {}, {}, {}},
    {"main block of blanks only", u"_:шаблон\r\n   _end"_s, {}, {}, {}},
    {"main block of one line end is blank", u"_:шаблон\r\n\r\n_end"_s, {}, {}, {}},
    {"main block of tabs, blanks and line ends is blank",
     u"_:шаблон\r\n\t\r\n  \t \r\n\r\n_end"_s,
     {},
     {},
     {}},
    {"blank lines around text stay", u"_:шаблон\r\n\r\n\tx\r\n_end"_s, {}, {}, u"\r\n\tx\r\n"_s},
    {"only the text up to the first _end is appended",
     u"_:шаблон\r\n:a\r\n_end\r\n_:b\r\nx\r\n_end"_s,
     {},
     {},
     u":a\r\n"_s},
    {"main marker at the very end", u"_:шаблон"_s, {}, {}, {}},
};

class TemplateParts : public testing::TestWithParam<PartCase>
{
};

// Each case compares all three parts, so text that slips into the wrong part fails as well.
TEST_P(TemplateParts, areReadOrLeftEmpty)
{
    const PartCase &c = GetParam();
    const Template t(c.text);
    EXPECT_EQ(t.title(), c.title);
    EXPECT_EQ(t.help(), c.help);
    EXPECT_EQ(t.mainBlock(), c.mainBlock);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         TemplateParts,
                         testing::ValuesIn(partCases),
                         [](const testing::TestParamInfo<PartCase> &info) {
                             return testName(info.param.name);
                         });

// The three lists run in parallel: the items at one index describe one button, in the order of the
// file.
struct ButtonCase
{
    const char *name;
    QString text;
    QStringList captions;
    QStringList descriptions;
    QStringList snippets;
};

// A section is looked up as "_:" plus the caption without its first character, ignoring case. ":a"
// therefore leads to "_:a", and "Xkey" leads to "_:key". The caption ends at the next comma
// wherever that stands, which is how ":a\r\nx" comes to span two lines. When no comma follows,
// reading of buttons stops.
const ButtonCase buttonCases[] = {
    {"a button without a section writes nothing",
     u"_btn :a, Описание\r\n"_s,
     {u":a"_s},
     {u"Описание"_s},
     {u""_s}},
    {"a section without a closing _end line writes nothing",
     u"_btn :a, Описание\r\n_:a\r\nbtn x, y\r\n"_s,
     {u":a"_s},
     {u"Описание"_s},
     {u""_s}},
    {"an empty section", u"_btn :a, d\r\n_:a\r\n_end"_s, {u":a"_s}, {u"d"_s}, {u""_s}},
    {"a button line that is the last line runs to the end of the file",
     u"_btn :a, Описание без конца строки"_s,
     {u":a"_s},
     {u"Описание без конца строки"_s},
     {u""_s}},
    {"a button line without a comma ends the buttons", u"_btn :a\r\n_btn :b\r\n"_s, {}, {}, {}},
    {"the caption runs to the first comma, even on a later line",
     u"_btn :a\r\nx, d\r\n"_s,
     {u":a\r\nx"_s},
     {u"d"_s},
     {u""_s}},
    {"markers in any case, section found in any case",
     u"_BTN :Дверь, d\r\n_:ДВЕРЬ\r\nbtn\r\n_END"_s,
     {u":Дверь"_s},
     {u"d"_s},
     {u"btn"_s}},
    {"the section header drops the caption's first character",
     u"_btn Xkey, d\r\n_:key\r\nkey snippet\r\n_end"_s,
     {u"Xkey"_s},
     {u"d"_s},
     {u"key snippet"_s}},
    {"two buttons share one section",
     u"_btn :a, one\r\n_btn :a, two\r\n_:a\r\ns\r\n_end"_s,
     {u":a"_s, u":a"_s},
     {u"one"_s, u"two"_s},
     {u"s"_s, u"s"_s}},
    {"_btn without its blank is no button", u"_btn:a, d\r\n"_s, {}, {}, {}},
};

class TemplateButtons : public testing::TestWithParam<ButtonCase>
{
};

TEST_P(TemplateButtons, areReadInFileOrder)
{
    const ButtonCase &c = GetParam();
    const Template t(c.text);
    QStringList captions, descriptions, snippets;
    // Collecting into lists first makes a lacking, extra or misplaced button fail the comparison
    // without any indexing out of range.
    for (const TemplateButton &b : t.buttons()) {
        captions.append(b.caption);
        descriptions.append(b.description);
        snippets.append(b.snippet);
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(descriptions, c.descriptions);
    EXPECT_EQ(snippets, c.snippets);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         TemplateButtons,
                         testing::ValuesIn(buttonCases),
                         [](const testing::TestParamInfo<ButtonCase> &info) {
                             return testName(info.param.name);
                         });

// Files stitched together from marker fragments at random: parsing and writing
// every button's snippet must hold, and each part must come from the file.
TEST(Template, anyMixOfMarkersParsesAndInserts)
{
    // Apart from the whole markers there are fragments that form new ones when they meet: "_:"
    // followed by "a" makes a section header. The last piece is a string of one NUL character, not
    // an empty string.
    const QStringList pieces{
        u"_btn "_s,
        u","_s,
        u"\r\n"_s,
        u"\r"_s,
        u"\n"_s,
        u"_:"_s,
        u"_end"_s,
        u"_:шаблон"_s,
        u"_:помощь"_s,
        u"_название="_s,
        u"|начало_выделения|"_s,
        u"|конец_выделения|"_s,
        u"°°°"_s,
        u" "_s,
        u"a"_s,
        u":a"_s,
        u"Ж"_s,
        QString(QChar(0)),
    };
    // The fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
    QRandomGenerator random(20260102);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // The upper bound is exclusive, so a text has 1 to 39 pieces.
        const int count = random.bounded(1, 40);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(int(pieces.size()))];
        const Template t(text);
        // An empty string is contained in any text, so a part that was not found passes. What
        // fails is a part with characters that do not stand together in the file.
        EXPECT_TRUE(text.contains(t.title()));
        EXPECT_TRUE(text.contains(t.mainBlock()));
        for (const TemplateButton &b : t.buttons()) {
            EXPECT_TRUE(text.contains(b.snippet));
            StringBuffer buffer(u"quest"_s);
            buffer.setSelStart(2);
            InsertSnippet(buffer, b.tag());
            // The snippet goes in at offset 2 of "quest", so the caret may not end before it, and
            // the selection may not reach past the end of the text.
            EXPECT_GE(buffer.selStart(), 2);
            EXPECT_LE(buffer.selStart() + buffer.selLength(), buffer.length());
        }
    }
}

// Google Test makes a new fixture for each test, so each one works in its own temporary folder,
// which is removed together with the fixture.
class TemplateFolder : public testing::Test
{
protected:
    // The name may include a subfolder, but that must exist already, since opening a file does not
    // create folders. The file is closed when the function ends, so its bytes are on disk before a
    // test reads the folder. A failed open leaves only this function, not the test that called it.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // "index file-name caption" for each entry.
    static QStringList listed(const QList<TemplateLibrary::Entry> &entries)
    {
        QStringList seen;
        for (const auto &e : entries)
            seen.append(QString::number(e.index) + u' ' + e.fileName + u' '
                        + TemplateLibrary::caption(e.tmpl, e.index));
        return seen;
    }
    QTemporaryDir dir;
};

// Sorted without regard to case, the files are a, b, bb, C and d, with indexes 0 to 4. The empty
// bb.tmpl uses up index 2, so C.TMPL is listed as 3. The untitled d.tmpl takes its number 4 from
// the same index.
TEST_F(TemplateFolder, listsTemplateFilesAlphabeticallyKeepingTheirPlaces)
{
    write(u"b.tmpl"_s, Cp1251::encode(u"_название=Бэ\r\n"_s));
    write(u"a.tmpl"_s, Cp1251::encode(u"_название=А\r\n"_s));
    write(u"C.TMPL"_s, Cp1251::encode(u"_название=Цэ\r\n"_s));
    write(u"bb.tmpl"_s, QByteArray()); // empty: no entry, but keeps its place
    write(u"d.tmpl"_s, Cp1251::encode(u"без названия"_s));
    // This file, the hidden one and the folder below must neither be listed nor take up an index.
    write(u"notes.txt"_s, "_название=no\r\n");
    write(u".hidden.tmpl"_s, "_название=no\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.tmpl"_s));

    const QList<TemplateLibrary::Entry> entries = TemplateLibrary::read(dir.path());
    EXPECT_EQ(listed(entries),
              (QStringList{u"0 a.tmpl А"_s,
                           u"1 b.tmpl Бэ"_s,
                           u"3 C.TMPL Цэ"_s,
                           u"4 d.tmpl шаблон без названия №4"_s}));
    EXPECT_EQ(TemplateLibrary::helpCaption(u"А"_s), u"Подробнее про А"_s);
}

// The file has bare LF line ends, yet the main block comes back with CR LF. The "ё" shows that the
// Windows-1251 bytes were decoded, in captions and section names too.
TEST_F(TemplateFolder, readsWindows1251AndLinuxLineEnds)
{
    write(
        u"lf.tmpl"_s,
        Cp1251::encode(u"_название=Ёлка\n_btn :ёж, Ёж\n_:ёж\nёж\n_end\n_:шаблон\n:ёлка\n_end\n"_s));
    const QList<TemplateLibrary::Entry> entries = TemplateLibrary::read(dir.path());
    ASSERT_EQ(entries.size(), 1);
    const Template &t = entries[0].tmpl;
    EXPECT_EQ(t.title(), u"Ёлка"_s);
    EXPECT_EQ(t.mainBlock(), u":ёлка\r\n"_s);
    ASSERT_EQ(t.buttons().size(), 1);
    EXPECT_EQ(t.buttons()[0].snippet, u"ёж"_s);
}

// Nothing tells the reader which encoding to expect, so it has to be recognised from the bytes.
// The first file starts with the three bytes of the UTF-8 byte order mark and the second has none,
// but both must give the same parts.
TEST_F(TemplateFolder, readsUtf8WithOrWithoutAByteOrderMark)
{
    const QString text = u"_название=Ёлка\r\n_:шаблон\r\n:ёлка\r\n_end\r\n"_s;
    write(u"a.tmpl"_s, "\xEF\xBB\xBF" + text.toUtf8());
    write(u"b.tmpl"_s, text.toUtf8());
    const QList<TemplateLibrary::Entry> entries = TemplateLibrary::read(dir.path());
    ASSERT_EQ(entries.size(), 2);
    for (const TemplateLibrary::Entry &entry : entries) {
        // Adds the file name to a failure message, as both rounds of the loop run the same checks.
        SCOPED_TRACE(entry.fileName.toStdString());
        EXPECT_EQ(entry.tmpl.title(), u"Ёлка"_s);
        EXPECT_EQ(entry.tmpl.mainBlock(), u":ёлка\r\n"_s);
    }
}

TEST_F(TemplateFolder, aBinaryFileIsAnUntitledTemplateWithNothingInIt)
{
    QRandomGenerator random(7);
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(random.bounded(256)));
    // Every marker starts with an underscore, so without that byte no title, section or button can
    // turn up by chance.
    bytes.replace("_", "-");
    write(u"blob.tmpl"_s, bytes);
    const QList<TemplateLibrary::Entry> entries = TemplateLibrary::read(dir.path());
    // The file still gets an entry because it is not empty; only a file without content is left
    // out.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(TemplateLibrary::caption(entries[0].tmpl, 0), u"шаблон без названия №0"_s);
    EXPECT_TRUE(entries[0].tmpl.mainBlock().isEmpty());
    EXPECT_TRUE(entries[0].tmpl.buttons().isEmpty());
}

TEST_F(TemplateFolder, foldersAreMergedByFileNameTheLaterOneWinning)
{
    // The program's folder, a system data folder, the author's own folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"program"_s));
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"system"_s));
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"own"_s));
    // The literals arrive as UTF-8 and are encoded again as Windows-1251, the way the other files
    // in this folder are written.
    const auto title = [](const char *text) {
        return Cp1251::encode(u"_название="_s + QString::fromUtf8(text) + u"\r\n"_s);
    };
    write(u"program/room.tmpl"_s, title("комната программы"));
    write(u"program/talk.tmpl"_s, title("разговор программы"));
    write(u"program/item.tmpl"_s, title("предмет программы"));
    write(u"system/talk.tmpl"_s, title("разговор системы"));
    write(u"system/Door.tmpl"_s, title("дверь системы"));
    write(u"own/room.tmpl"_s, title("моя комната"));
    write(u"own/item.tmpl"_s, QByteArray()); // the author's empty file hides the program's
    write(u"own/zoo.tmpl"_s, title("мой зоопарк"));

    // The later folder wins for each file name: talk comes from system, room from own. Merged and
    // sorted, the names are Door, item, room, talk and zoo. The empty own/item.tmpl replaces the
    // program's file and still holds index 1, so the list jumps from 0 to 2. The folder that does
    // not exist is passed over.
    const QList<TemplateLibrary::Entry> entries
        = TemplateLibrary::read(QStringList{dir.filePath(u"program"_s),
                                            dir.filePath(u"system"_s),
                                            dir.filePath(u"missing"_s),
                                            dir.filePath(u"own"_s)});
    EXPECT_EQ(listed(entries),
              (QStringList{u"0 Door.tmpl дверь системы"_s,
                           u"2 room.tmpl моя комната"_s,
                           u"3 talk.tmpl разговор системы"_s,
                           u"4 zoo.tmpl мой зоопарк"_s}));
}

// Uses the overload for a single folder; an absent one gives an empty list rather than an error.
TEST_F(TemplateFolder, aMissingFolderHasNoTemplates)
{
    EXPECT_TRUE(TemplateLibrary::read(dir.filePath(u"missing"_s)).isEmpty());
}

} // namespace
