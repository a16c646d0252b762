/*
 * Builds a quest text by drawing words, items, variables and line kinds from one random generator.
 * Whole locations are appended until the wanted size is reached, then the text is cut and its end
 * repaired. Every draw advances the shared generator, so adding, removing or reordering a draw
 * changes all the text that follows for a given seed.
 */
#include "QuestGenerator.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Repeating a word here makes it more frequent, since each entry is equally likely. An entry must
// not be empty, because a sentence changes its first character in place.
const QStringList kWords = {
    u"старый"_s,   u"дом"_s,      u"стоит"_s,    u"на"_s,     u"краю"_s,     u"деревни"_s,
    u"и"_s,        u"в"_s,        u"окнах"_s,    u"горит"_s,  u"свет"_s,     u"ветер"_s,
    u"гонит"_s,    u"листья"_s,   u"по"_s,       u"дороге"_s, u"вы"_s,       u"слышите"_s,
    u"шаги"_s,     u"за"_s,       u"спиной"_s,   u"ёж"_s,     u"прячется"_s, u"под"_s,
    u"крыльцом"_s, u"дверь"_s,    u"заперта"_s,  u"ключ"_s,   u"лежит"_s,    u"у"_s,
    u"колодца"_s,  u"темно"_s,    u"холодно"_s,  u"где-то"_s, u"лает"_s,     u"собака"_s,
    u"мельник"_s,  u"говорит:"_s, u"«Уходи!»"_s, u"Ты"_s,     u"опоздал"_s,  u"—"_s,
    u"the"_s,      u"door"_s,     u"is"_s,       u"open"_s,   u"№"_s,        u"10"_s,
};
const QStringList kItems = {
    u"Фонарь"_s,
    u"Ключ"_s,
    u"Верёвка"_s,
    u"Хлеб"_s,
    u"Нож"_s,
    u"Карта"_s,
    u"Монета"_s,
    u"Письмо"_s,
};
const QStringList kVariables = {
    u"деньги"_s,
    u"сила"_s,
    u"день"_s,
    u"gold"_s,
    u"визит"_s,
    u"ходы"_s,
};
const QStringList kLocationNames = {
    u"loc"_s,
    u"комната"_s,
    u"лес"_s,
    u"мельница"_s,
    u"room"_s,
};

} // namespace

QuestGenerator::QuestGenerator(quint32 seed)
    : m_rng(seed)
{}

// The upper bound of the draw is exclusive, so the index always fits; the list must not be empty.
// The reference points into the list passed in.
const QString &QuestGenerator::pick(const QStringList &words)
{
    return words.at(m_rng.bounded(int(words.size())));
}

// The name depends on the number alone, so a jump and the heading it aims at agree without a table
// of names. With five names, 7 gives index 2 and the label "лес7"; the number keeps labels
// distinct when names repeat.
QString QuestGenerator::label(int number) const
{
    return kLocationNames.at(number % kLocationNames.size()) + QString::number(number);
}

QString QuestGenerator::sentence(int minWords, int maxWords)
{
    // The upper bound is exclusive, hence the + 1: sentence(2, 6) draws 2 to 6 words.
    const int count = m_rng.bounded(minWords, maxWords + 1);
    QString text = pick(kWords);
    text[0] = text[0].toUpper();
    for (int i = 1; i < count; ++i)
        text += u' ' + pick(kWords);
    text += m_rng.bounded(4) == 0 ? u"!"_s : u"."_s;
    return text;
}

QString QuestGenerator::condition()
{
    static const QString kComparisons[] = {u" > "_s, u" < "_s, u" = "_s, u" >= "_s};
    QString text
        = pick(kVariables) + kComparisons[m_rng.bounded(4)] + QString::number(m_rng.bounded(100));
    if (m_rng.bounded(3) == 0)
        text += u" and "_s + pick(kItems);
    return text;
}

// Returns a single statement without a line break, so it can stand on its own line or after "then"
// and "else". The count of locations must be positive, as targets are drawn from 0 up to one below
// it.
QString QuestGenerator::action(int locations)
{
    switch (m_rng.bounded(5)) {
    case 0:
        return u"goto "_s + label(m_rng.bounded(locations));
    case 1:
        return u"pln "_s + sentence(2, 6);
    case 2:
        return u"inv+ "_s + pick(kItems);
    case 3:
        return pick(kVariables) + u" = "_s + pick(kVariables) + u" + "_s
               + QString::number(m_rng.bounded(1, 20));
    default:
        return u"btn "_s + label(m_rng.bounded(locations)) + u", "_s + sentence(1, 4);
    }
}

// Here `number` names this location, while `locations` only limits the targets of its jumps, calls
// and buttons. Lines are gathered without their breaks, which are added at the end.
QString QuestGenerator::location(int number, int locations)
{
    QStringList lines;
    lines << u":"_s + label(number);
    if (m_rng.bounded(3) == 0)
        lines << u"; "_s + sentence(3, 8);
    // One to five text lines; the statements below number zero to four and the buttons one to
    // four, as upper bounds are exclusive.
    const int texts = m_rng.bounded(1, 6);
    for (int i = 0; i < texts; ++i)
        lines << (m_rng.bounded(3) == 0 ? u"p "_s : u"pln "_s) + sentence(3, 14);
    const int others = m_rng.bounded(0, 5);
    for (int i = 0; i < others; ++i) {
        switch (m_rng.bounded(6)) {
        case 0:
            lines << u"if "_s + condition() + u" then "_s + action(locations);
            break;
        case 1:
            lines << u"if "_s + condition() + u" then "_s + action(locations) + u" else "_s
                         + action(locations);
            break;
        case 2:
            lines << u"inv+ "_s + pick(kItems);
            break;
        case 3:
            lines << u"proc "_s + label(m_rng.bounded(locations));
            break;
        case 4:
            lines << u"goto "_s + label(m_rng.bounded(locations));
            break;
        default:
            lines << action(locations);
            break;
        }
    }
    const int buttons = m_rng.bounded(1, 5);
    for (int i = 0; i < buttons; ++i)
        lines << u"btn "_s + label(m_rng.bounded(locations)) + u", "_s + sentence(1, 5);
    lines << u"end"_s;
    if (m_rng.bounded(2) == 0)
        lines << QString();
    // Joining puts breaks only between lines, so the last line gets its own; without it the next
    // location's heading would run on from "end".
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

QString QuestGenerator::generate(qsizetype size)
{
    if (size <= 0)
        return QString();
    // About 450 characters a location; jumps aim at locations that exist.
    const int locations = int(std::max<qsizetype>(1, size / 450));
    QString quest;
    // The extra room is for the last location, which may run past the size before the cut.
    quest.reserve(size + 1024);
    for (int number = 0; quest.size() < size; ++number)
        quest += location(number, locations);
    quest.truncate(size);
    // End on a whole line break: a CR cut from its LF would read as a line break
    // of its own and grow the text on loading.
    if (size >= 2) {
        quest[size - 2] = u'\r';
        quest[size - 1] = u'\n';
        // If the cut text had CR LF at size - 3 and size - 2, the new CR has just replaced that
        // LF. The older CR would then stand alone, so it becomes a space and the length stays the
        // same.
        if (size >= 3 && quest[size - 3] == u'\r')
            quest[size - 3] = u' ';
    } else if (quest[0] == u'\r') {
        quest[0] = u' ';
    }
    return quest;
}
