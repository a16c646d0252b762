// The holiday table, the start-up greeting and the "Справка" message boxes.
#include "app/HelpMessages.h"
#include "app/Holidays.h"

#include <QSet>

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>

using namespace Qt::StringLiterals;

// Checks three sources of displayed text against expectations written out by hand: the day table,
// the greeting built on it, and the message boxes. Days are keyed as month times 100 plus day, so
// 12 April is 412, and an empty string stands for a day without a text. The table is compared with
// the key list in both directions, then a few texts are quoted in full, and the greeting is tried
// with real dates and an invalid one. This overload lets a failed comparison print a QString as
// quoted text.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The days the table has a text for.
const int HolidayKeys[] = {
    101,  107,  108,  112,  113,  114,  115,  116,  121,  201,  202,  204,  205,  207,  208,
    210,  211,  212,  214,  215,  222,  223,  303,  308,  315,  317,  318,  319,  321,  322,
    325,  327,  401,  402,  407,  411,  412,  414,  418,  419,  421,  422,  423,  424,  425,
    426,  427,  428,  429,  430,  501,  502,  503,  505,  507,  508,  509,  513,  515,  517,
    518,  524,  527,  528,  531,  601,  604,  605,  606,  612,  614,  617,  622,  623,  625,
    626,  627,  701,  704,  705,  710,  711,  714,  723,  727,  801,  806,  807,  809,  812,
    814,  815,  817,  820,  822,  823,  824,  827,  831,  901,  902,  903,  907,  908,  909,
    910,  911,  915,  916,  921,  925,  926,  927,  930,  1001, 1003, 1004, 1005, 1006, 1008,
    1009, 1012, 1014, 1016, 1017, 1024, 1025, 1026, 1028, 1029, 1030, 1031, 1101, 1103, 1107,
    1110, 1111, 1113, 1114, 1116, 1117, 1119, 1120, 1121, 1123, 1127, 1129, 1201, 1203, 1204,
    1205, 1206, 1207, 1210, 1211, 1212, 1217, 1220, 1223, 1224, 1225, 1227, 1228, 1229, 1231,
};

} // namespace

TEST(Holidays, TableHoldsExactlyTheListedDays)
{
    // Together with the set size below, this proves the list itself: 165 elements, and still 165
    // once duplicates collapse, so no key is listed twice.
    static_assert(std::size(HolidayKeys) == 165);
    const QSet<int> listed(std::begin(HolidayKeys), std::end(HolidayKeys));
    ASSERT_EQ(listed.size(), 165);
    int found = 0;
    // Runs past both ends of the list (101 and 1231), so keys that are no calendar day, such as 0,
    // 230 or 1301, must give an empty text too.
    for (int key = -1; key <= 1400; ++key) {
        SCOPED_TRACE(key);
        const QString text = holidayText(key);
        // Comparing the two truth values catches a listed day without a text as well as a text on
        // an unlisted day.
        EXPECT_EQ(!text.isEmpty(), listed.contains(key));
        // Splitting an empty string yields one empty piece, which would fail the checks below.
        if (text.isEmpty())
            continue;
        ++found;
        // Several observances are joined by ", "; no piece is empty or padded.
        for (const QString &piece : text.split(u", "_s)) {
            EXPECT_FALSE(piece.isEmpty());
            EXPECT_EQ(piece, piece.trimmed());
        }
    }
    // Falls short if the loop's range is ever narrowed so that it misses a listed key, which the
    // comparison inside the loop could not notice.
    EXPECT_EQ(found, 165);
}

TEST(Holidays, QuotedTexts)
{
    const struct
    {
        int key;
        QStringView text;
    } cases[] = {
        {101, u"Новый Год!"},
        {107, u"Рождество"},
        {114, u"Старый Новый год!"},
        {308,
         u"Международный женский день : день международной солидарности женщин в борьбе за "
         u"экономическое, социальное и политическое равноправие"},
        {401, u"День смеха, Международный день птиц"},
        {412, u"День космонавтики"},
        {501, u"Праздник Весны и Труда"},
        {502, u"Праздник Весны и Труда"},
        {1231, u"С наступающим Новым Годом!"},
    };
    // 1 and 2 May are separate keys with the same text, so both are quoted.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(holidayText(c.key), c.text.toString());
    }
}

// A day with a text gets it after a fixed prefix; a day without one gives a wholly empty greeting,
// not the bare prefix. 29 February 2024 is a valid date whose key, 229, has no entry, while the
// default QDate is invalid and must also give nothing.
TEST(Holidays, Greeting)
{
    const struct
    {
        QDate date;
        QStringView greeting;
    } cases[] = {
        {QDate(2024, 4, 12), u"Сегодня праздник: День космонавтики"},
        {QDate(2025, 1, 2), u""},
        {QDate(2025, 5, 1), u"Сегодня праздник: Праздник Весны и Труда"},
        {QDate(2025, 5, 2), u"Сегодня праздник: Праздник Весны и Труда"},
        {QDate(2024, 2, 29), u""},
        {QDate(2024, 12, 31), u"Сегодня праздник: С наступающим Новым Годом!"},
        {QDate(), u""},
    };
    for (const auto &c : cases) {
        // The invalid date formats as an empty string, so its trace line is blank.
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(holidayGreeting(c.date), c.greeting.toString());
    }
}

// Compares caption, title and icon exactly for each topic in the table. Short answers are compared
// whole there too; the longer ones are probed afterwards for the passages they must contain.
TEST(HelpMessages, Boxes)
{
    using Icon = HelpMessage::Icon;
    const struct
    {
        HelpTopic topic;
        QStringView caption;
        QStringView title;
        Icon icon;
        QStringView text; // the whole text, or "" for the longer answers
    } cases[] = {
        {HelpTopic::Help, u"Помощь", u"П О М О Щ Ь", Icon::None, u"Да поможет вам бог!"},
        {HelpTopic::Tips,
         u"Советы",
         u"Чего бы посоветовать?",
         Icon::None,
         u"Э... Летайте самолетами аэрофлота!"},
        {HelpTopic::Support, u"Поддержка", u"П О Д Д Е Р Ж К А", Icon::None, u"Я вас поддерживаю!"},
        {HelpTopic::Author, u"Дак... автор кто?", u"А... автор кто?", Icon::Information, u""},
        {HelpTopic::NewVersion,
         u"И где взять новую версию?",
         u"Где взять новую версию проги?",
         Icon::Information,
         u""},
        {HelpTopic::Project,
         u"А чего за \"проект\" такой?",
         u"А чего за \"проект\" такой?",
         Icon::Information,
         u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.toString().toStdString());
        const HelpMessage box = helpMessage(c.topic);
        EXPECT_EQ(box.caption, c.caption.toString());
        EXPECT_EQ(box.title, c.title.toString());
        EXPECT_EQ(box.icon, c.icon);
        // An empty expected text means "not compared here", so such a row does not require the box
        // to be empty.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(box.text, c.text.toString());
        }
    }

    // The longer answers carry the addresses they promise.
    const HelpMessage author = helpMessage(HelpTopic::Author);
    EXPECT_TRUE(author.text.contains(u"разработчики Tarvel", Qt::CaseInsensitive));
    EXPECT_TRUE(author.text.contains(u"ТОРВИЛЬ"));
    EXPECT_TRUE(author.text.contains(u"tarvel@example.org"));
    EXPECT_TRUE(author.text.endsWith(u"См. также \"О программе\""));
    const HelpMessage newVersion = helpMessage(HelpTopic::NewVersion);
    EXPECT_TRUE(newVersion.text.contains(u"https://tarvel.example.org"));
    EXPECT_TRUE(newVersion.text.endsWith(u"См. также \"О программе\""));
    const HelpMessage project = helpMessage(HelpTopic::Project);
    EXPECT_TRUE(project.text.contains(u"ТОРВИЛЬ"));
    EXPECT_TRUE(project.text.contains(u"https://torvil.example.org"));
    // Here the pointer to the other box may stand anywhere, whereas the two answers above must end
    // with it.
    EXPECT_TRUE(project.text.contains(u"\"О программе\""));

    EXPECT_EQ(idleStatusText(), u"- tarvel.example.org -"_s);
}
