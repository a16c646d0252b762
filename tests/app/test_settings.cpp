// tarvel.ini: what a file's lines give, the exact lines written, default tool paths.
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

// Pins down how the text of tarvel.ini turns into a TarvelSettings and back, how that text becomes
// bytes, and how empty tool paths get defaults. Expected text is built with crlfLines and path
// lists with recent; expected structs often start from withRunNumber, so a case sets just the
// fields that differ. Reading counts the run up by one and writing does not, which is why most
// read results carry a higher number than the text. The printers sit in the global namespace,
// beside the types they print, because GoogleTest finds them by argument-dependent lookup.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// A field left out here would make a failing comparison print two identical structs. Empty recent
// entries show as nothing between two bars, so "a.qst||b.qst" has a gap in second place.
static void PrintTo(const TarvelSettings &s, std::ostream *os)
{
    *os << "{num=" << s.parNum << " WF=\"" << s.parWF.toStdString() << "\" WS=" << s.parWS
        << " WC=" << s.parWC << " QST=\"" << s.parQST.toStdString() << "\" URQ=\""
        << s.parURQ.toStdString() << "\" URQDOS=\"" << s.parURQDOS.toStdString() << "\" QST2EXE=\""
        << s.parQST2EXE.toStdString() << "\" watch=" << s.statusIndicator << " sort=" << s.labelSort
        << " files=[" << s.lastFiles.join(u'|').toStdString() << "]}";
}

namespace {

// Puts CR LF between lines and none after the last, which is how SettingsFile::write ends its
// text; a line end added here would break the exact comparisons.
QString crlfLines(std::initializer_list<QStringView> lines)
{
    QStringList list;
    for (QStringView line : lines)
        list << line.toString();
    return list.join(u"\r\n"_s);
}

// Pads with null strings up to RecentFileCount, since lastFiles keeps its full length even when no
// path is known. QString compares null and empty as equal, so u"" and a padded slot match either
// kind.
QStringList recent(std::initializer_list<QStringView> paths)
{
    QStringList list;
    for (QStringView path : paths)
        list << path.toString();
    while (list.size() < TarvelSettings::RecentFileCount)
        list << QString();
    return list;
}

// The file a first start writes when the program's folder holds no tools.
const QString FirstStartFile = crlfLines({u"[num]=1",
                                          u"[-(WA)-]",
                                          u"[WA font]=Courier New",
                                          u"[WA font size]=9",
                                          u"[WA font charset]=204",
                                          u"[-(Options)-]",
                                          u"[Status Indicator?]=True",
                                          u"[Label Sort?]=False",
                                          u"[-(Paths)-]",
                                          u"[QST]=",
                                          u"[URQ]=",
                                          u"[URQDOS]=",
                                          u"[QST2EXE]=",
                                          u"[-(Files)-]",
                                          u"[пусто]",
                                          u"[пусто]",
                                          u"[пусто]",
                                          u"[пусто]",
                                          u"[пусто]",
                                          u"[пусто]",
                                          u"[пусто]",
                                          u"[пусто]",
                                          u"[пусто]",
                                          u"[пусто]"});

// Leaves the other fields at their fresh defaults, so the reader is expected not to touch them. A
// text without a [num] line expects 1: a missing counter counts as 0 and reading adds one.
TarvelSettings withRunNumber(int parNum)
{
    TarvelSettings s;
    s.parNum = parNum;
    return s;
}

TarvelSettings withFontSize(int parWS)
{
    TarvelSettings s = withRunNumber(1);
    s.parWS = parWS;
    return s;
}

} // namespace

// Two different starting points: a fresh struct holds zeros and no font, a missing file gives run
// 1 and a usable font. Reading starts from the first, so an absent charset line leaves 0 and not
// 204.
TEST(SettingsFile, FreshValuesAndMissingFileDefaults)
{
    const TarvelSettings fresh;
    EXPECT_EQ(fresh.parNum, 0);
    EXPECT_EQ(fresh.parWS, 0);
    EXPECT_EQ(fresh.parWC, 0);
    EXPECT_TRUE(fresh.parWF.isEmpty());
    EXPECT_TRUE(fresh.statusIndicator);
    EXPECT_FALSE(fresh.labelSort);
    EXPECT_EQ(fresh.lastFiles, recent({}));

    // The folder must be empty, or missingFileDefaults would fill in the tools it finds and the
    // paths left empty in expected would not match.
    QTemporaryDir emptyDir;
    ASSERT_TRUE(emptyDir.isValid());
    TarvelSettings expected;
    expected.parNum = 1;
    expected.parWF = u"Courier New"_s;
    expected.parWS = 9;
    expected.parWC = 204;
    EXPECT_EQ(SettingsFile::missingFileDefaults(emptyDir.path()), expected);
}

TEST(SettingsFile, Read)
{
    struct Case
    {
        const char *name;
        QString file;
        TarvelSettings expected;
    };

    auto firstStartRead = withRunNumber(2);
    firstStartRead.parWF = u"Courier New"_s;
    firstStartRead.parWS = 9;
    firstStartRead.parWC = 204;

    // A "[" inside a real path is enough to keep the line out of the recent files. The later paths
    // close the gap: c.qst lands in the second slot, d.qst in the third.
    auto bracketPathDropped = withRunNumber(1);
    bracketPathDropped.lastFiles = recent({u"C:\\q\\a.qst", u"C:\\q\\c.qst", u"C:\\q\\d.qst"});

    // The [-(Files)-] heading does not gate paths. Four of the seven lines have no bracket, and
    // they take slots in order: blank, first.qst, blank, last one.qst.
    auto pathsAnywhere = withRunNumber(6);
    pathsAnywhere.parWF = u"Arial"_s;
    pathsAnywhere.lastFiles = recent({u"", u"first.qst", u"", u"last one.qst"});

    auto tenPaths = withRunNumber(1);
    tenPaths.lastFiles = recent({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});

    // The exact text False switches the indicator off, and a later True does not switch it on
    // again; a lowercase false leaves the default, on.
    auto statusOff = withRunNumber(1);
    statusOff.statusIndicator = false;

    auto fontOnly = withRunNumber(1);
    fontOnly.parWF = u"Arial"_s;
    fontOnly.parWS = 12;

    // 14pt is not a number as a whole and 70000 does not fit in 16 bits, so both later lines are
    // ignored and the values read before them stand.
    auto sizeKept = withRunNumber(1);
    sizeKept.parWS = 14;
    sizeKept.parWC = 204;

    auto lfOnly = withRunNumber(4);
    lfOnly.parWF = u"Arial"_s;
    lfOnly.parQST = u"/home/q/"_s;
    lfOnly.lastFiles = recent({u"one.qst", u"", u"two.qst"});

    // CR LF must count as one line end. Taken as two, it would leave an empty line after b.qst,
    // and c.qst would move from the third slot to the fourth.
    auto mixedEnds = withRunNumber(8);
    mixedEnds.parURQ = u"u.exe"_s;
    mixedEnds.lastFiles = recent({u"a.qst", u"b.qst", u"c.qst"});

    // The value is cut at the key's length counted from the start of the line, not from where the
    // key was found. Characters in front of the key therefore leave as many of the key's last
    // characters in the value: one gives "=", two give "]=".
    auto keysInside = withRunNumber(1);
    keysInside.parWF = u"=Arial"_s;      // "x[WA font]=Arial" from position 11
    keysInside.parQST = u"]=C:\\q\\"_s;  // "  [QST]=C:\q\" from position 7
    keysInside.parURQDOS = u"]=d.exe"_s; // "ab[URQDOS]=d.exe" from position 10
    // "[WA font size]=3 [-(WA)-]" holds no number alone, so the size stays 0

    auto twoKeysOneLine = withRunNumber(1);
    // [QST]= and [URQ]= are both six characters long, so both keys cut this line at position 7 and
    // get the same rest.
    twoKeysOneLine.parQST = u"a[URQ]=b"_s;
    twoKeysOneLine.parURQ = u"a[URQ]=b"_s;

    // [URQ] is not found inside [URQDOS], since the closing bracket belongs to the key, so the
    // three lines do not overwrite each other.
    auto toolPaths = withRunNumber(1);
    toolPaths.parURQ = u"C:\\urq\\urq(Win).exe"_s;
    toolPaths.parURQDOS = u"C:\\urq\\urq_dos.exe"_s;
    toolPaths.parQST2EXE = u"C:\\urq\\qst2exe.com"_s;

    // The two numbers follow different rules. A font size must be a number as a whole and fit in
    // 16 bits after rounding: 32767.5 rounds to 32768 and is refused, -32768.5 rounds to -32768
    // and is taken. The run counter takes the number at the front, adds one, then rounds half to
    // even: 2.5 becomes 3.5 and then 4, 1.5 becomes 2.5 and then 2. It is held within -32768 to
    // 32767 instead of being refused, and with no number it comes out as 1.
    const Case cases[] = {
        {"empty file", u""_s, withRunNumber(1)},
        {"first start file", FirstStartFile, firstStartRead},
        {"recent path with [ is dropped",
         crlfLines({u"[-(Files)-]",
                    u"C:\\q\\a.qst",
                    u"C:\\q\\[b].qst",
                    u"C:\\q\\c.qst",
                    u"[пусто]",
                    u"C:\\q\\d.qst"}),
         bracketPathDropped},
        {"blank and bracketless lines anywhere are paths",
         crlfLines({u"",
                    u"[num]=5",
                    u"first.qst",
                    u"[WA font]=Arial",
                    u"",
                    u"[-(Files)-]",
                    u"last one.qst"}),
         pathsAnywhere},
        {"paths past the tenth are dropped",
         crlfLines({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"}),
         tenPaths},
        {"label sort is not read", u"[Label Sort?]=True"_s, withRunNumber(1)},
        {"status indicator False", u"[Status Indicator?]=False"_s, statusOff},
        {"status indicator True", u"[Status Indicator?]=True"_s, withRunNumber(1)},
        {"status indicator compared with case", u"[Status Indicator?]=false"_s, withRunNumber(1)},
        {"status False anywhere in a line", u"x [Status Indicator?]=False!"_s, statusOff},
        {"status False then True stays off",
         crlfLines({u"[Status Indicator?]=False", u"[Status Indicator?]=True"}),
         statusOff},
        {"missing charset line leaves 0",
         crlfLines({u"[WA font]=Arial", u"[WA font size]=12"}),
         fontOnly},
        {"font size abc", u"[WA font size]=abc"_s, withRunNumber(1)},
        {"font size empty", u"[WA font size]="_s, withRunNumber(1)},
        {"font size with spaces and a half to even", u"[WA font size]=  10.5 "_s, withFontSize(10)},
        {"font size 11.5", u"[WA font size]=11.5"_s, withFontSize(12)},
        {"font size with sign and exponent", u"[WA font size]=+1.2e1"_s, withFontSize(12)},
        {"font size with bare decimals", u"[WA font size]=.6"_s, withFontSize(1)},
        {"font size with a point at the end", u"[WA font size]=9."_s, withFontSize(9)},
        {"font size with a tab is no number", u"[WA font size]=\t12"_s, withRunNumber(1)},
        {"font size beyond 16 bits", u"[WA font size]=32767.5"_s, withRunNumber(1)},
        {"font size at the bottom of 16 bits", u"[WA font size]=-32768.5"_s, withFontSize(-32768)},
        {"malformed value keeps the earlier one",
         crlfLines({u"[WA font size]=14",
                    u"[WA font charset]=204",
                    u"[WA font size]=14pt",
                    u"[WA font charset]=70000"}),
         sizeKept},
        {"num abc", u"[num]=abc"_s, withRunNumber(1)},
        {"num 41", u"[num]=41"_s, withRunNumber(42)},
        {"num leading number", u"[num]= 7 runs"_s, withRunNumber(8)},
        {"num half to even up", u"[num]=2.5"_s, withRunNumber(4)},
        {"num half to even down", u"[num]=1.5"_s, withRunNumber(2)},
        {"num 32766", u"[num]=32766"_s, withRunNumber(32767)},
        {"num 32767 stays", u"[num]=32767"_s, withRunNumber(32767)},
        {"num empty", u"[num]="_s, withRunNumber(1)},
        {"num with exponent", u"[num]=0.0005e4 and more"_s, withRunNumber(6)},
        {"num tiny", u"[num]=1e-400"_s, withRunNumber(1)},
        {"num negative half", u"[num]=-0.5"_s, withRunNumber(0)},
        {"num past a double", u"[num]=9e308"_s, withRunNumber(32767)},
        {"num far past 16 bits", u"[num]=1e400"_s, withRunNumber(32767)},
        {"num at the bottom", u"[num]=-40000"_s, withRunNumber(-32768)},
        {"missing num", u"[WA font size]=abc"_s, withRunNumber(1)},
        {"LF line ends",
         u"[num]=3\n[WA font]=Arial\none.qst\n\n[QST]=/home/q/\ntwo.qst\n"_s,
         lfOnly},
        {"CR, LF and CR LF mixed", u"a.qst\r[num]=7\nb.qst\r\n[URQ]=u.exe\rc.qst"_s, mixedEnds},
        {"keys inside lines",
         crlfLines({u"x[WA font]=Arial",
                    u"  [QST]=C:\\q\\",
                    u"ab[URQDOS]=d.exe",
                    u"[WA font size]=3 [-(WA)-]"}),
         keysInside},
        {"every key is tried", u"[QST]=a[URQ]=b"_s, twoKeysOneLine},
        {"tool paths",
         crlfLines({u"[URQ]=C:\\urq\\urq(Win).exe",
                    u"[URQDOS]=C:\\urq\\urq_dos.exe",
                    u"[QST2EXE]=C:\\urq\\qst2exe.com"}),
         toolPaths},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsFile::read(c.file), c.expected);
    }
}

// The writer puts out the run number as it stands, so the first start's file says 1 and reading
// that file at the next start gives 2.
TEST(SettingsFile, WriteFirstStart)
{
    QTemporaryDir emptyDir;
    ASSERT_TRUE(emptyDir.isValid());
    EXPECT_EQ(SettingsFile::write(SettingsFile::missingFileDefaults(emptyDir.path())),
              FirstStartFile);
}

TEST(SettingsFile, WriteEveryValue)
{
    TarvelSettings s;
    s.parNum = 321;
    s.parWF = u"Lucida Console"_s;
    s.parWS = 11;
    s.parWC = 0;
    s.statusIndicator = false;
    s.labelSort = true;
    s.parQST = u"C:\\Квесты\\"_s;
    s.parURQ = u"C:\\urq\\urq(Win).exe"_s;
    s.parURQDOS = QString();
    s.parQST2EXE = u"/opt/qst2exe.com"_s;
    // The gap in the middle is written as [пусто] in its place, so b.qst stays the third entry of
    // the file.
    s.lastFiles = recent({u"C:\\Квесты\\a.qst", u"", u"b.qst"});
    EXPECT_EQ(SettingsFile::write(s),
              crlfLines({u"[num]=321",
                         u"[-(WA)-]",
                         u"[WA font]=Lucida Console",
                         u"[WA font size]=11",
                         u"[WA font charset]=0",
                         u"[-(Options)-]",
                         u"[Status Indicator?]=False",
                         u"[Label Sort?]=True",
                         u"[-(Paths)-]",
                         u"[QST]=C:\\Квесты\\",
                         u"[URQ]=C:\\urq\\urq(Win).exe",
                         u"[URQDOS]=",
                         u"[QST2EXE]=/opt/qst2exe.com",
                         u"[-(Files)-]",
                         u"C:\\Квесты\\a.qst",
                         u"[пусто]",
                         u"b.qst",
                         u"[пусто]",
                         u"[пусто]",
                         u"[пусто]",
                         u"[пусто]",
                         u"[пусто]",
                         u"[пусто]",
                         u"[пусто]"}));
}

TEST(SettingsFile, RoundTrip)
{
    // Everything comes back but the run counter, which moves on by one.
    TarvelSettings s;
    s.parNum = 41;
    s.parWF = u"Times New Roman"_s;
    s.parWS = 14;
    s.parWC = 204;
    s.statusIndicator = false;
    s.parQST = u"C:\\Квесты\\"_s;
    s.parURQ = u"C:\\urq\\urq(Win).exe"_s;
    s.parURQDOS = u"C:\\urq\\urq_dos.exe"_s;
    s.parQST2EXE = u"C:\\urq\\qst2exe.com"_s;
    s.lastFiles = recent({u"C:\\Квесты\\один.qst",
                          u"two.qst",
                          u"3.qst",
                          u"4.qst",
                          u"5.qst",
                          u"6.qst",
                          u"7.qst",
                          u"8.qst",
                          u"9.qst",
                          u"10.qst"});
    TarvelSettings expected = s;
    expected.parNum = 42;
    EXPECT_EQ(SettingsFile::read(SettingsFile::write(s)), expected);

    // Label sorting is written but starts unchecked; an empty entry is not read
    // back, so the entries behind it move up.
    s.labelSort = true;
    // Written as [пусто], the gap is a bracketed line to the reader and is skipped like a heading:
    // b.qst goes from slot three to slot two.
    s.lastFiles = recent({u"a.qst", u"", u"b.qst"});
    expected.labelSort = false;
    expected.lastFiles = recent({u"a.qst", u"b.qst"});
    EXPECT_EQ(SettingsFile::read(SettingsFile::write(s)), expected);
}

TEST(SettingsFile, BytesKeepEveryPath)
{
    // Windows-1251 while it holds every character; UTF-8 for the whole file when
    // a path needs it; and each read back as it was written.
    TarvelSettings s;
    s.parQST = u"/home/автор/квесты/"_s;
    const QString cyrillic = SettingsFile::write(s);
    const QByteArray cp1251 = SettingsFile::encode(cyrillic);
    // Looks at the bytes themselves, since a round trip alone would also pass if both directions
    // used UTF-8. The five escapes are автор in Windows-1251, one byte per letter.
    EXPECT_TRUE(cp1251.contains("[QST]=/home/\xe0\xe2\xf2\xee\xf0/"));
    EXPECT_EQ(SettingsFile::decode(cp1251), cyrillic);

    // Windows-1251 has no Latin ë or é, so these two letters take the Cyrillic around them, which
    // would have fitted, along into UTF-8.
    s.parQST = u"/home/автор/Zoë café/"_s;
    s.lastFiles[0] = u"/home/автор/Zoë café/игра.qst"_s;
    const QString mixed = SettingsFile::write(s);
    const QByteArray utf8 = SettingsFile::encode(mixed);
    // Exact equality also rules out a byte order mark in front, which toUtf8 does not write.
    EXPECT_EQ(utf8, mixed.toUtf8());
    EXPECT_EQ(SettingsFile::decode(utf8), mixed);
    TarvelSettings expected = s;
    expected.parNum = 1;
    EXPECT_EQ(SettingsFile::read(SettingsFile::decode(utf8)), expected);

    // Plain ASCII and a Windows-1251 file that happens to hold UTF-8 lead bytes.
    EXPECT_EQ(SettingsFile::decode("[num]=3"), u"[num]=3"_s);
    // D0 could open a two-byte UTF-8 character, but D1 is not a continuation byte (80 to BF), so
    // this is not valid UTF-8 and is read as Windows-1251, one letter per byte.
    EXPECT_EQ(SettingsFile::decode("\xd0\xd1\xcf"), u"РСП"_s);
}

TEST(SettingsFile, FillDefaultToolPaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programDir = dir.path();
    for (const QString &name : {u"urq(Win).exe"_s, u"qst2exe.com"_s}) {
        QFile file(programDir + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder of that name is no program.
    ASSERT_TRUE(QDir(programDir).mkdir(u"urq_dos.exe"_s));

    struct Case
    {
        const char *name;
        QString urq, urqDos, qst2exe;                   // before
        QString expectUrq, expectUrqDos, expectQst2exe; // after
    };
    const QString defaultUrq = programDir + u"/urq(Win).exe"_s;
    const QString defaultQst2exe = programDir + u"/qst2exe.com"_s;
    const Case cases[] = {
        {"empty paths, tools present or not",
         QString(),
         QString(),
         QString(),
         defaultUrq,
         QString(),
         defaultQst2exe},
        {"user paths are kept even when the default exists",
         u"D:\\my urq\\urq.exe"_s,
         u"D:\\dos\\urq_dos.exe"_s,
         u"/usr/bin/qst2exe"_s,
         u"D:\\my urq\\urq.exe"_s,
         u"D:\\dos\\urq_dos.exe"_s,
         u"/usr/bin/qst2exe"_s},
        {"one user path, the others filled",
         QString(),
         QString(),
         u"x.com"_s,
         defaultUrq,
         QString(),
         u"x.com"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TarvelSettings s;
        s.parQST = QString();
        s.parURQ = c.urq;
        s.parURQDOS = c.urqDos;
        s.parQST2EXE = c.qst2exe;
        SettingsFile::fillDefaultToolPaths(s, programDir);
        EXPECT_EQ(s.parURQ, c.expectUrq);
        EXPECT_EQ(s.parURQDOS, c.expectUrqDos);
        EXPECT_EQ(s.parQST2EXE, c.expectQst2exe);
        EXPECT_TRUE(s.parQST.isEmpty()); // the quest folder has no default
    }

    // A missing file gives the same defaults as the cases above, so a first start beside the tools
    // already has their paths; the folder named urq_dos.exe is passed over here too.
    const TarvelSettings defaults = SettingsFile::missingFileDefaults(programDir);
    EXPECT_EQ(defaults.parURQ, defaultUrq);
    EXPECT_TRUE(defaults.parURQDOS.isEmpty());
    EXPECT_EQ(defaults.parQST2EXE, defaultQst2exe);
}

// An exact half goes to the even neighbour: 10.5 to 10, 11.5 to 12, -2.5 to -2. Values beyond int
// stop at its limits and NaN gives 0; a plain cast of those inputs would be undefined behaviour in
// C++.
TEST(SettingsFile, RoundHalfEven)
{
    const struct
    {
        double value;
        int expected;
    } cases[] = {
        {10.5, 10},
        {11.5, 12},
        {9.0, 9},
        {10.4999, 10},
        {10.5001, 11},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {1e20, std::numeric_limits<int>::max()},
        {-1e20, std::numeric_limits<int>::min()},
        {std::nan(""), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundHalfEven(c.value), c.expected);
    }
}
