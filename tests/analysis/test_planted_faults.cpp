// Faults planted one at a time into the seven real quests, each at a few
// locations the game reaches: the checker must find at least nine in ten of
// every kind at the line they are planted on, with the kind of finding that
// names them. The quests stay as they are otherwise, so the rest of their
// text (computed jumps, dialects, items) is what the checker has to see
// through.
#include "RealQuests.h"
#include "analysis/QuestChecker.h"
#include "analysis/QuestReachability.h"
#include "urq/QuestOutline.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace Qt::StringLiterals;

namespace {

const char *const kQuests[] = {
    "alice_in_urqland.qst",
    "fairy_mound.qst",
    "grunk_and_cheese.qst",
    "shadow_over_rivercross.qst",
    "spoiler.qst",
    "support.qst",
    "zolushka.qst",
};

// A fault: lines put under a label line the game reaches, lines added at the
// end of the quest, the kind of finding it must give and at which of the
// lines put in (0: the first under the label; 100 + k: the k-th at the end).
struct Plant
{
    const char *kind;
    QStringList inside;
    QStringList atEnd;
    int foundAt;
};

const Plant kPlants[] = {
    // A literal jump to a label that is not there.
    {"missing-label", {u"if planted_x then goto planted_nowhere"_s}, {}, 0},
    // Two locations that lead only to each other.
    {"unreachable-location",
     {},
     {u":planted_island_a"_s,
      u"btn planted_island_b, A"_s,
      u"end"_s,
      u":planted_island_b"_s,
      u"goto planted_island_a"_s},
     100},
    // An item given and never used.
    {"item-only-shown", {u"inv+ Planted_trinket"_s}, {}, 0},
    // A random index one past the rooms there are.
    {"missing-label",
     {u"btn planted_rnd, R"_s},
     {u":planted_rnd"_s,
      u"planted_n = rnd3"_s,
      u"goto planted_room#planted_n$"_s,
      u":planted_room1"_s,
      u"end"_s,
      u":planted_room2"_s,
      u"end"_s},
     102},
    // A button after a goto that leaves.
    {"button-never-shown",
     {u"btn planted_go, G"_s},
     {u":planted_go"_s,
      u"goto planted_there"_s,
      u"btn planted_there, B"_s,
      u":planted_there"_s,
      u"end"_s},
     102},
    // An item whose name reads as a subtraction in a condition.
    {"item-read-as-expression", {u"inv+ Planted-16"_s, u"if Planted-16 then pln planted"_s}, {}, 1},
};

int lineOfOffset(const QString &text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(u'\n')) + 1;
}

// The source offsets just past the label lines of a few reached locations,
// spread over the quest.
QList<qsizetype> plantingPlaces(const QString &quest)
{
    const QuestOutline outline(quest);
    const QuestReachability reachability(outline);
    QList<qsizetype> reached;
    for (qsizetype i = 0; i < outline.locations().size(); ++i) {
        const QuestOutline::Location &location = outline.locations()[i];
        if (!reachability.isReachable(int(i)) || location.firstOf >= 0 || location.empty)
            continue;
        const qsizetype end = quest.indexOf(u'\n', location.label.start);
        if (end > 0)
            reached.append(end + 1);
    }
    QList<qsizetype> places;
    for (const int percent : {20, 50, 80}) {
        if (!reached.isEmpty())
            places.append(reached[reached.size() * percent / 100]);
    }
    return places;
}

TEST(PlantedFaults, AreFoundAtTheirLinesNineTimesInTenOfEveryKind)
{
    TARVEL_GTEST_NEEDS_SHARED(realQuestsMissing());
    QList<int> found(std::size(kPlants), 0);
    QList<int> planted(std::size(kPlants), 0);
    QStringList missed;
    for (const char *file : kQuests) {
        const QString quest = realQuestText(QLatin1String(file));
        for (const qsizetype place : plantingPlaces(quest)) {
            for (size_t p = 0; p < std::size(kPlants); ++p) {
                const Plant &plant = kPlants[p];
                QString text = quest;
                const int insideLine = lineOfOffset(quest, place);
                if (!plant.inside.isEmpty())
                    text.insert(place, plant.inside.join(u"\r\n"_s) + u"\r\n"_s);
                const int endLine = lineOfOffset(text, text.size()) + 1;
                if (!plant.atEnd.isEmpty())
                    text += u"\r\nend\r\n"_s + plant.atEnd.join(u"\r\n"_s) + u"\r\n"_s;
                const int line = plant.foundAt >= 100 ? endLine + 1 + plant.foundAt - 100
                                                      : insideLine + plant.foundAt;
                ++planted[p];
                bool hit = false;
                for (const CheckFinding &f : QuestChecker::check(text))
                    hit = hit || (f.line == line && f.kind == QLatin1String(plant.kind));
                if (hit)
                    ++found[p];
                else
                    missed.append(u"%1:%2 %3"_s.arg(QLatin1String(file))
                                      .arg(line)
                                      .arg(QLatin1String(plant.kind)));
            }
        }
    }
    for (size_t p = 0; p < std::size(kPlants); ++p) {
        std::cout << "planted " << kPlants[p].kind << " #" << p << ": found " << found[p] << " of "
                  << planted[p] << "\n";
        EXPECT_GE(found[p] * 10, planted[p] * 9) << kPlants[p].kind << " #" << p;
        EXPECT_EQ(planted[p], 21);
    }
    for (const QString &m : std::as_const(missed))
        std::cout << "missed " << m.toStdString() << "\n";
}

} // namespace
