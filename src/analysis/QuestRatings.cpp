/*
 * Turns a quest's length and counts into three verbal ratings. The size, style and difficulty
 * functions each work out a rank from 1 up, then pass it with the matching row of their own table
 * to one shared helper that builds the result. Row `rank - 1` holds the texts of a rank, so a
 * table needs a row for every rank its function can give. Nothing is kept between calls.
 */
#include "analysis/QuestRatings.h"

#include <cmath>

// `scale` is only printed, not checked against the rank: the caller passes the number of ranks
// this kind of rating has.
QString QuestRating::text(int scale) const
{
    return name + u'(' + QString::number(rank) + marks + QStringLiteral(" из ")
           + QString::number(scale) + u')';
}

namespace QuestRatings {

namespace {

struct RankText
{
    // Zero-terminated UTF-16 literals: fromUtf16 gets no length below, so it reads up to the
    // terminator.
    const char16_t *name;
    const char16_t *conclusion;
};

// Leaves `marks` empty; style adds its own afterwards.
QuestRating rating(int rank, const RankText &text)
{
    QuestRating r;
    r.rank = rank;
    r.name = QString::fromUtf16(text.name);
    r.conclusion = QString::fromUtf16(text.conclusion);
    return r;
}

// Upper bounds (exclusive) of the analysis text's length for sizes 1 to 7.
constexpr qsizetype kSizeLimits[] = {2000, 6000, 16000, 26000, 50000, 100000, 300000};

// One row more than kSizeLimits has bounds: the last row takes the lengths at or above the last
// bound.
const RankText kSizes[] = {
    {u"чересчур маленький",
     u" Скорее всего квест незакончен, либо это один из отрывков квеста, состоящего из "
     u"нескольких частей. Это так же может быть шаблон или начальные титры к квесту..."},
    {u"очень маленький",
     u" Эта игра очень короткая, возможно это один из отрывков квеста, состоящего из "
     u"нескольких частей."},
    {u"маленький",
     u" Это игра маленькго размера, но большинство игр под URQ имеют именно такие габариты."},
    {u"небольшой",
     u" Относительно небольшой квест, но уже с претензией на что-то большое и "
     u"светлое(по усредненной статистике квестов URQ)."},
    {u"средний",
     u" Размер по стандартам URQ уже внушает доверие(а это хорошо) - таких квестов не "
     u"слишком много и можно, почти с уверенностью, сказать, что проходя его придется "
     u"потрудиться. Именно такие габариты у \"признанных шедевров\" URQ-игр."},
    {u"выше среднего",
     u" \"Вес\" игры очень хороший - по статистике квесты такого размера становятся хитами, "
     u"хотя, конечно, большой размер вовсе не главное для хорошего квеста, но, как правило, "
     u"хороший квест имеет хорошие размеры."},
    {u"большой",
     u" Скорее всего это либо просто не квест(например, какой-нибудь текстовый файл), либо "
     u"что-то уникальное."},
    {u"огромный",
     u" Ничего себе! Квест такого размера мы видим впервые: это либо настоящий эпос, либо "
     u"несколько квестов, собранных в один файл. Пожалуйста, пришлите его авторам редактора "
     u"на адрес tarvel@example.org - нам очень интересно, как редактор справляется с такими "
     u"громадами, и мы обязательно его прочитаем!"},
};

const RankText kStyles[] = {
    {u"э... стиль первой пробы пера или первого блина",
     u"отсутствует \"встроенная интерактивность\" в игре: просто выбираешь варианты и все, "
     u"так далеко не протянешь... Возможности URQ практически не используются."},
    {u"стиль начинающего URQ-писателя",
     u"почти отсутствует \"встроенная интерактивность\" в игре, но есть подвижки в сторону "
     u"улучшения, хотя не используются многие возможности движка."},
    {u"без изысков",
     u"не слишком часто используются особенности URQ, но уже чувствуется опыт автора в "
     u"квестоделании."},
    {u"возможности URQ используются частично",
     u"успешно используются многие возможности движка, стиль \"на уровне\"."},
    {u"автор хорошо знаком с возможностями URQ: изысканный стиль",
     u"практически все, что можно выжать из URQ, автор прекрасно знаком с движком и "
     u"пользуется этим преимуществом, это скорее всего не первая игра этого автора, "
     u"безусловно опытного в написании квестов."},
};

const RankText kDifficulties[] = {
    {u"простенький", u""},
    {u"простой", u""},
    {u"довольно простой, но в то же время..", u""},
    {u"средней сложности", u""},
    {u"придется потрудиться", u""},
    {u"сложный", u""},
    {u"Ого-го! Семь потов сойдет пока пройдешь! Наисложнейший.", u""},
};

} // namespace

QuestRating size(qsizetype length)
{
    int rank = 1;
    // Each bound the length has reached raises the rank by one: 5999 has reached only 2000 and
    // rates 2, 6000 has reached two bounds and rates 3, 300000 has reached all seven and rates 8.
    for (const qsizetype limit : kSizeLimits) {
        if (length < limit)
            break;
        ++rank;
    }
    return rating(rank, kSizes[rank - 1]);
}

QuestRating style(const QuestCounts &c)
{
    // Each rule that holds overrides the ones before it.
    const bool manyConditions
        = double(c.ifs) > double(c.labels) / 3.0 && c.gotos > 0 && c.saves > 0;
    int rank = 0;
    if (c.ifs == 0)
        rank = 1;
    if (c.ifs > 0 && c.gotos > 0)
        rank = 2;
    if (manyConditions)
        rank = 3;
    if (manyConditions && c.procs > 0)
        rank = 4;
    // With 12 labels, 5 ifs, 3 gotos, 1 save, 2 procs and 8 ends, 5 is above 12 / 3, so the rank
    // climbs through 2, 3 and 4 to 5. With 12 ends it would stay at 4.
    if (manyConditions && c.procs > 0 && c.ends < c.labels)
        rank = 5;
    // No rule holds for a quest with conditions but no goto; its rank is still 0 here and would
    // index the table at -1.
    if (rank < 1)
        rank = 1;

    QuestRating r = rating(rank, kStyles[rank - 1]);
    if (c.rnd)
        r.marks += u'+';
    if (c.play)
        r.marks += u'+';
    if (c.commentLine)
        r.marks += u'+';
    return r;
}

QuestRating difficulty(qsizetype btn, qsizetype labels, qsizetype ifs)
{
    int rank = 1;
    // Guards the divisions by the number of labels.
    if (labels > 0) {
        const double l = double(labels);
        // 75 buttons, 25 labels and 25 ifs give 1 + 0.5 + 1 = 2.5, which becomes rank 2.
        const double sum = double(btn) / (3.0 * l) + l / 50.0 + double(ifs) / l;
        // Halves go to the even neighbour, as the default rounding mode does.
        const double rounded = std::nearbyint(sum);
        // Limited while still a double, so that a huge sum never reaches the conversion to int or
        // the table index.
        rank = rounded < 1 ? 1 : rounded > 7 ? 7 : int(rounded);
    }
    return rating(rank, kDifficulties[rank - 1]);
}

} // namespace QuestRatings
