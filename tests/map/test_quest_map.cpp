// The quest map's model and layout: nodes and edges as the quest holds them
// (with the checker's reachability), the location under an offset, the
// neighbourhood of a node, the graph handed to Graphviz, and its layout read
// back from a real `dot` run.
#include "analysis/QuestReachability.h"
#include "core/Text.h"
#include "map/MapLayout.h"
#include "map/MapLayoutJob.h"
#include "map/QuestMap.h"
#include "urq/QuestOutline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "name kind flags" for each node: S start, R repeated, U unreachable.
QStringList describeNodes(const QuestMap &map)
{
    static const char *const kinds[] = {"location", "preamble", "missing", "computed"};
    QStringList described;
    for (const QuestMap::Node &node : map.nodes()) {
        QString flags;
        if (node.start)
            flags += u'S';
        if (node.repeated)
            flags += u'R';
        if (node.unreachable)
            flags += u'U';
        described.append(
            u"%1 %2 %3"_s.arg(node.name, QLatin1String(kinds[int(node.kind)]), flags).trimmed());
    }
    return described;
}

QStringList describeEdges(const QuestMap &map)
{
    static const char *const styles[] = {"solid", "dashed", "dotted"};
    QStringList described;
    for (const QuestMap::Edge &edge : map.edges()) {
        QString line = u"%1 -> %2 %3"_s.arg(map.nodes()[edge.from].name,
                                            map.nodes()[edge.to].name,
                                            QLatin1String(styles[int(edge.style)]));
        if (!edge.label.isEmpty())
            line += u" «%1»"_s.arg(edge.label);
        if (edge.missing)
            line += u" missing"_s;
        if (edge.computed)
            line += u" computed"_s;
        described.append(line);
    }
    return described;
}

const QString kQuest = normalizeLineEnds(u"pln Пролог\n"
                                         u":Start\n"
                                         u"btn hall, В зал\n"
                                         u"btn hall, В зал\n"
                                         u"proc sub\n"
                                         u"btn nowhere, Никуда\n"
                                         u"goto room#n$\n"
                                         u":hall\n"
                                         u"pln\n"
                                         u":sub\n"
                                         u"end\n"
                                         u":island\n"
                                         u"goto Island2\n"
                                         u":island2\n"
                                         u"goto island\n"
                                         u":hall\n"
                                         u"end\n"_s);

TEST(QuestMap, NodesAndEdgesAreTheQuestsLocationsAndJumps)
{
    const QuestOutline outline(kQuest);
    const QuestMap map(outline);
    EXPECT_EQ(describeNodes(map),
              (QStringList{u"Start location S"_s,
                           u"hall location"_s,
                           u"sub location"_s,
                           u"island location U"_s,
                           u"island2 location U"_s,
                           u"hall location R"_s,
                           u"(начало квеста) preamble"_s,
                           u"nowhere missing"_s,
                           u"room#n$ computed"_s}));
    // A button written twice is one edge.
    EXPECT_EQ(describeEdges(map),
              (QStringList{u"Start -> hall solid «В зал»"_s,
                           u"Start -> sub dashed «proc»"_s,
                           u"Start -> nowhere solid «Никуда» missing"_s,
                           u"Start -> room#n$ dashed computed"_s,
                           u"island -> island2 dashed"_s,
                           u"island2 -> island dashed"_s,
                           u"(начало квеста) -> Start dotted"_s,
                           u"hall -> sub dotted"_s}));
}

TEST(QuestMap, TheNodeUnderAnOffsetIsTheLocationItLiesIn)
{
    const QuestOutline outline(kQuest);
    const QuestMap map(outline);
    auto nodeAt = [&](const QString &text, int shift) {
        const int node = map.nodeAt(int(kQuest.indexOf(text)) + shift);
        return node < 0 ? u"-"_s : map.nodes()[node].name;
    };
    EXPECT_EQ(nodeAt(u"Пролог"_s, 0), u"(начало квеста)"_s);
    EXPECT_EQ(nodeAt(u":Start"_s, 0), u"Start"_s);
    EXPECT_EQ(nodeAt(u"proc sub"_s, 3), u"Start"_s);
    EXPECT_EQ(nodeAt(u":sub"_s, -1), u"hall"_s);
    EXPECT_EQ(nodeAt(u"end"_s, 0), u"sub"_s);
    // Its label span is the label from its colon.
    const QuestMap::Node &sub = map.nodes()[map.nodeOfLocation(2)];
    EXPECT_EQ(kQuest.mid(sub.label.start, sub.label.length), u":sub"_s);
    const QuestOutline bare(u":a\r\nend"_s);
    EXPECT_EQ(QuestMap(bare).nodeAt(0), 0);
    const QuestOutline empty(u""_s);
    EXPECT_EQ(QuestMap(empty).nodeAt(0), -1);
}

TEST(QuestMap, TheNeighbourhoodReachesTwoJumpsBothWays)
{
    // a -> b -> c -> d -> e, and x -> c: around c, two steps either way.
    const QString quest = u":a\ngoto b\n:b\ngoto c\n:c\ngoto d\n:d\ngoto e\n:e\nend\n"
                          u":x\ngoto c\n:far\ngoto x\n"_s;
    const QuestOutline outline(quest);
    const QuestMap map(outline);
    QStringList names;
    for (int node : map.neighbourhood(2, 2))
        names.append(map.nodes()[node].name);
    EXPECT_EQ(names.first(), u"c"_s);
    names.sort();
    EXPECT_EQ(names, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"far"_s, u"x"_s}));
    EXPECT_EQ(map.neighbourhood(2, 0), QList<int>{2});
    EXPECT_TRUE(map.neighbourhood(-1, 2).isEmpty());
}

TEST(QuestMap, TheLayoutGraphKeepsShortEdgesOfALargeMap)
{
    // A ring of locations, each with a button back to the first: every edge
    // of a small part, only the forward ones of the whole.
    QString quest;
    const int count = QuestMap::kFewEdges;
    for (int i = 0; i < count; ++i)
        quest += u":r%1\nbtn r%2, Дальше\nbtn r0, В начало\nend\n"_s.arg(i).arg((i + 1) % count);
    const QuestOutline outline(quest);
    const QuestMap map(outline);
    const QRegularExpression edge(u"^    (\\w+) -> (\\w+) .*id=\"E(\\d+)\"\\];$"_s,
                                  QRegularExpression::MultilineOption);

    const QString small = map.layoutDot({5, 4, 6});
    EXPECT_EQ(small.count(edge), 2) << small.toStdString();
    EXPECT_TRUE(small.contains(u"    L4 -> L5 [label=\"Дальше\", id=\"E"_s));

    const QString whole = map.layoutDot();
    EXPECT_EQ(whole.count(u" [label=\"r"_s), count);
    EXPECT_EQ(whole.count(edge), count - 1) << "the ring's forward edges only";
    EXPECT_FALSE(whole.contains(u"В начало"_s));
}

// Each jump into a location as written, with the choice that makes it.
TEST(QuestMap, TheJumpsIntoALocationAreListedWithTheirChoices)
{
    const QuestOutline outline(normalizeLineEnds(u":старт\n"
                                                 u"btn лес, В лес\n"
                                                 u"btn поле, В поле\n"
                                                 u"end\n"
                                                 u":поле\n"
                                                 u"pln [[Лес|лес]] и [[Домой|старт]]\n"
                                                 u"goto лес\n"
                                                 u":лес\n"
                                                 u"end\n"_s));
    const QuestMap map(outline);
    QStringList described;
    for (int i : map.jumpsInto(2)) {
        const QuestMap::Jump &jump = map.jumps()[i];
        described.append(u"%1 %2 %3 «%4»"_s.arg(map.nodes()[jump.from].name)
                             .arg(int(jump.kind))
                             .arg(jump.choice, jump.caption));
    }
    const QString button = QString::number(int(QuestOutline::JumpKind::Button));
    const QString link = QString::number(int(QuestOutline::JumpKind::Link));
    const QString jump = QString::number(int(QuestOutline::JumpKind::Goto));
    EXPECT_EQ(described,
              (QStringList{u"старт %1 1 «В лес»"_s.arg(button),
                           u"поле %1 L1 «Лес»"_s.arg(link),
                           u"поле %1  «»"_s.arg(jump)}));
    EXPECT_TRUE(map.jumpsInto(0).size() == 1);
}

struct PathCase
{
    const char16_t *quest;
    const char16_t *target;
    const char16_t *way;     // the nodes passed, the start first
    const char16_t *choices; // as the player takes them
};

class PathFromStart : public testing::TestWithParam<PathCase>
{
};

TEST_P(PathFromStart, TakesTheFewestChoices)
{
    const PathCase &c = GetParam();
    const QuestOutline outline(normalizeLineEnds(QString::fromUtf16(c.quest)));
    const QuestMap map(outline);
    int target = -1;
    for (qsizetype i = 0; i < map.nodes().size(); ++i) {
        if (map.nodes()[i].name == QString::fromUtf16(c.target))
            target = int(i);
    }
    ASSERT_GE(target, 0);
    const QList<QuestMap::Step> path = map.pathFromStart(target);
    QStringList way;
    if (!path.isEmpty())
        way.append(map.nodes()[path.first().from].name);
    for (const QuestMap::Step &step : path)
        way.append(map.nodes()[step.to].name);
    EXPECT_EQ(way.join(u' '), QString::fromUtf16(c.way));
    EXPECT_EQ(map.choicesOf(path).join(u' '), QString::fromUtf16(c.choices));
}

INSTANTIATE_TEST_SUITE_P(
    QuestMap,
    PathFromStart,
    testing::Values(
        // Two buttons straight there against one: the third button wins.
        PathCase{u":a\nbtn b, Б\nbtn c, Ц\nbtn d, Д\nend\n:b\nbtn c, Ц\nend\n:c\nend\n:d\nend\n",
                 u"c",
                 u"a c",
                 u"2"},
        // A goto and running on into the next location cost no choice.
        PathCase{
            u":a\nbtn x, Икс\nbtn b, Б\nend\n:b\ngoto c\n:c\npln\n:d\nend\n:x\nbtn d, Д\nend\n",
            u"d",
            u"a b c d",
            u"2"},
        // A link is named by its number among the location's links.
        PathCase{u":a\npln [[Первая|b]] [[Вторая|c]]\nend\n:b\nend\n:c\nbtn d, Д\nend\n:d\nend\n",
                 u"d",
                 u"a c d",
                 u"L2 1"},
        // The start itself and a location nothing leads to have no way.
        PathCase{u":a\nend\n:b\nend\n", u"a", u"", u""},
        PathCase{u":a\nend\n:b\nend\n", u"b", u"", u""}));

TEST(QuestMap, NamesAreGroupedByTheirPrefix)
{
    const struct
    {
        const char16_t *name;
        const char16_t *prefix;
    } cases[] = {
        {u"area3_17", u"area3"},
        {u"vietnam12", u"vietnam"},
        {u"Vietnam_jungle", u"vietnam"},
        {u"лес-2", u"лес"},
        {u"start", u""},
        {u"42", u""},
        {u"_x", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuestMap::namePrefix(QString::fromUtf16(c.name)), QString::fromUtf16(c.prefix))
            << QString::fromUtf16(c.name).toStdString();
}

TEST(QuestMap, LocationsApartFromTheStartAndOfOnePrefixAreGrouped)
{
    QString quest = u":start\nbtn area1_1, А\nbtn vietnam1, В\nend\n"_s;
    for (int i = 1; i <= 4; ++i)
        quest += u":area1_%1\nbtn area1_%2, Дальше\nend\n"_s.arg(i).arg(i + 1);
    quest += u":area1_5\nend\n:vietnam1\nbtn vietnam2, В\nend\n:vietnam2\nend\n"_s;
    // Three locations nothing leads to, one group of the checker.
    quest += u":остров1\ngoto остров2\n:остров2\ngoto остров3\n:остров3\ngoto остров1\n"_s;
    const QuestOutline outline(normalizeLineEnds(quest));
    const QuestMap map(outline);
    QStringList described;
    for (const QuestMap::Group &group : map.groups()) {
        QStringList names;
        for (int node : group.nodes)
            names.append(map.nodes()[node].name);
        described.append(group.name + u": "_s + names.join(u' '));
    }
    EXPECT_EQ(described,
              (QStringList{u"area1*: area1_1 area1_2 area1_3 area1_4 area1_5"_s,
                           u"недостижимые 1: остров1 остров2 остров3"_s}));
    // Two of a prefix are a group when asked for.
    EXPECT_EQ(map.groups(2).size(), 3);
}

TEST(QuestReachability, GroupsAreJoinedByJumpsEitherWay)
{
    // Reached: s, a (run on), b; not: c and d (c -> d), e and f (f -> e), g alone.
    const QString quest = u":s\npln\n:a\nbtn b, B\nend\n:b\nend\n"
                          u":c\ngoto d\n:d\nend\n:e\nend\n:f\ngoto e\n:g\ngoto g\n"_s;
    const QuestOutline outline(quest);
    const QuestReachability reachability(outline);
    QStringList groups;
    for (const QuestReachability::Group &group : reachability.unreachableGroups())
        groups.append(u"%1:%2"_s.arg(outline.locations()[group.first].key).arg(group.size));
    EXPECT_EQ(groups, (QStringList{u"c:2"_s, u"e:2"_s, u"g:1"_s}));
    EXPECT_TRUE(reachability.isReachable(1));
    EXPECT_EQ(reachability.groupOf(1), -1);
    EXPECT_EQ(reachability.groupOf(4), 0);
    EXPECT_EQ(reachability.groupOf(5), 1);
}

TEST(MapLayout, ReadsWhereDotPlacedNodesAndEdges)
{
    const QString dot = QStandardPaths::findExecutable(u"dot"_s);
    if (dot.isEmpty())
        GTEST_SKIP() << "Graphviz (dot) is not installed";
    const QuestOutline outline(kQuest);
    const QuestMap map(outline);

    MapLayoutJob job;
    std::optional<MapLayout> got;
    bool failed = false;
    QObject::connect(&job, &MapLayoutJob::laidOut, [&](const MapLayout &layout) { got = layout; });
    QObject::connect(&job, &MapLayoutJob::failed, [&] { failed = true; });
    job.setTimeLimit(60000);
    job.start(map.layoutDot());
    QElapsedTimer waited;
    waited.start();
    while (!got && !failed && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_TRUE(got);

    EXPECT_EQ(got->nodes.size(), map.nodes().size());
    EXPECT_EQ(got->edges.size(), map.edges().size());
    for (const QuestMap::Node &node : map.nodes()) {
        ASSERT_TRUE(got->nodes.contains(node.id)) << node.id.toStdString();
        const QRectF box = got->nodes.value(node.id);
        EXPECT_TRUE(got->box.contains(box.center()));
        EXPECT_GT(box.width(), 20);
    }
    // The start stands above the location its button leads to (y grows
    // downwards), and that edge runs from one to the other with its caption.
    const QRectF start = got->nodes.value(u"L0"_s);
    const QRectF hall = got->nodes.value(u"L1"_s);
    EXPECT_LT(start.center().y(), hall.center().y());
    const MapLayout::EdgePath path = got->edges.value(0);
    ASSERT_GE(path.points.size(), 4);
    EXPECT_LT(QLineF(path.points.first(), start.center()).length(), start.height());
    ASSERT_TRUE(path.arrowTip);
    EXPECT_LT(QLineF(*path.arrowTip, hall.center()).length(), hall.height());
    EXPECT_TRUE(path.labelAt);
}

TEST(MapLayout, UnreadableOutputGivesNothing)
{
    for (const QByteArray &output :
         {QByteArray(), QByteArray("{"), QByteArray("[]"), QByteArray("{\"objects\": []}")})
        EXPECT_FALSE(MapLayout::fromJson(output)) << output.toStdString();
}

// Runs a layout job to its end; the failure, or nothing when it laid out.
std::optional<MapLayoutJob::Failure> runJob(MapLayoutJob &job, const QString &dot)
{
    std::optional<MapLayoutJob::Failure> failure;
    bool done = false;
    QObject::connect(&job, &MapLayoutJob::laidOut, [&] { done = true; });
    QObject::connect(&job, &MapLayoutJob::failed, [&](MapLayoutJob::Failure f) {
        failure = f;
        done = true;
    });
    job.start(dot);
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(done);
    return failure;
}

TEST(MapLayoutJob, ALayoutThatTakesTooLongIsStoppedAndSaysSo)
{
    QTemporaryDir dir;
    const QString slow = dir.filePath(u"slow-dot"_s);
    QFile script(slow);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 30\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    MapLayoutJob job;
    job.setProgram(slow);
    job.setTimeLimit(300);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(runJob(job, u"digraph m { a -> b }"_s), MapLayoutJob::Failure::TimedOut);
    EXPECT_LT(took.elapsed(), 20000) << "the job did not wait for the program";
    EXPECT_FALSE(job.isRunning());

    MapLayoutJob missing;
    missing.setProgram(dir.filePath(u"no-such-dot"_s));
    EXPECT_EQ(runJob(missing, u"digraph m { a -> b }"_s), MapLayoutJob::Failure::NoProgram);
}

TEST(MapLayoutJob, AGraphDotCannotReadFails)
{
    if (QStandardPaths::findExecutable(u"dot"_s).isEmpty())
        GTEST_SKIP() << "Graphviz (dot) is not installed";
    MapLayoutJob job;
    EXPECT_EQ(runJob(job, u"digraph { -> ; ]"_s), MapLayoutJob::Failure::Failed);
}

} // namespace
