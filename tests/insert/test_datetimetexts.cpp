// The five date and time forms of "Дата/время", for a fixed moment and locale.
#include "PrintQString.h"
#include "insert/DateTimeTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Walks the Form values from 0 up to FormCount, so the expected lists must follow their order. A
// new form lengthens the result and fails these comparisons until its text is listed.
QStringList allForms(const QDateTime &moment, const QLocale &locale)
{
    QStringList texts;
    for (int i = 0; i < DateTimeTexts::FormCount; ++i)
        texts.append(DateTimeTexts::text(DateTimeTexts::Form(i), moment, locale));
    return texts;
}

const QLocale russian(QLocale::Russian, QLocale::Russia);

TEST(DateTimeTexts, russianFormsOfAMorning)
{
    // The third form and the time inside the fifth drop leading zeros while the fourth keeps them:
    // 9:05:07 gives "9:5" and "09:05:07".
    EXPECT_EQ(allForms(QDateTime(QDate(2026, 1, 2), QTime(9, 5, 7)), russian),
              (QStringList{
                  u"02.01.2026"_s, u"январь 2"_s, u"9:5"_s, u"09:05:07"_s, u"[02.01.2026 9:5]"_s}));
}

TEST(DateTimeTexts, midnightAndTheLastMinuteOfTheYear)
{
    // Zero still writes one digit in the short form, hence "0:0".
    EXPECT_EQ(
        allForms(QDateTime(QDate(2027, 5, 9), QTime(0, 0, 0)), russian),
        (QStringList{u"09.05.2027"_s, u"май 9"_s, u"0:0"_s, u"00:00:00"_s, u"[09.05.2027 0:0]"_s}));
    EXPECT_EQ(
        allForms(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), russian),
        (QStringList{
            u"31.12.2026"_s, u"декабрь 31"_s, u"23:59"_s, u"23:59:59"_s, u"[31.12.2026 23:59]"_s}));
}

TEST(DateTimeTexts, followTheLocale)
{
    // The date, the month name and the long time follow the locale. The short time stays on 24
    // hours, so 21:05:07 gives "21:5" beside "9:05:07 PM".
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(
        allForms(QDateTime(QDate(2026, 1, 2), QTime(21, 5, 7)), english),
        (QStringList{u"1/2/26"_s, u"January 2"_s, u"21:5"_s, u"9:05:07 PM"_s, u"[1/2/26 21:5]"_s}));
}

} // namespace
