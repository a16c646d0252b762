#include "analysis/QuestReachability.h"

#include "analysis/QuestTargets.h"
#include "urq/QuestOutline.h"
#include "urq/UrqSyntax.h"
#include "urq/UrqText.h"
#include "urq/UrqValue.h"

#include <QHash>

#include <numeric>
#include <utility>
#include <vector>

namespace {

// The label a command jumps to when it is a goto, a proc or a button with a
// label for its target (`goto done`, `btn hall, В зал`), else an empty string.
QString jumpTargetOf(QStringView command)
{
    const QStringView t = UrqText::trimmed(command);
    if (UrqSyntax::isButtonFirstForm(t)) {
        const UrqSyntax::ButtonParts parts = UrqSyntax::splitButton(UrqSyntax::splitWord(t).second);
        const QStringView target = UrqText::trimmed(parts.target);
        return QuestOutline::looksLikeCode(target) ? QString() : QuestScript::labelKey(target);
    }
    const qsizetype amp = UrqSyntax::chainSplit(t);
    const UrqSyntax::Head head = UrqSyntax::splitHead(amp < 0 ? t : t.left(amp));
    if (head.kind == UrqSyntax::Head::Kind::Operator
        && (head.op == UrqSyntax::Operator::Goto || head.op == UrqSyntax::Operator::Proc))
        return QuestScript::labelKey(UrqText::trimmed(head.argument));
    return QString();
}

// The quest as a graph: its locations, then the start (the first line), then
// one node for every distinct computed target and one for every mask such a
// target may stand for, which lead to every location they may name (so that
// many jumps to one target cost one pass over the locations).
class JumpGraph
{
public:
    JumpGraph(const QuestOutline &outline, const QuestTargets &targets)
    {
        const QList<QuestOutline::Location> &locations = outline.locations();
        const int count = int(locations.size());
        m_nodes = count + 1;
        const int start = count;

        // Computed targets that resolve alike share a node.
        QHash<QString, int> computed;
        QHash<QString, int> masks;
        auto computedNode = [&](const QuestTargets::Target &target) {
            const QString id = target.keys.join(u'\n') + u'\t' + target.masks.join(u'\n');
            auto it = computed.constFind(id);
            if (it != computed.constEnd())
                return *it;
            const int node = m_nodes++;
            computed.insert(id, node);
            for (const QString &key : target.keys) {
                const int location = outline.locationOf(key);
                if (location >= 0)
                    add(node, location);
            }
            for (const QString &mask : target.masks) {
                auto m = masks.constFind(mask);
                if (m == masks.constEnd()) {
                    m = masks.insert(mask, m_nodes++);
                    for (int i = 0; i < count; ++i) {
                        if (locations[i].firstOf < 0 && UrqOps::matchesMask(locations[i].key, mask))
                            add(*m, i);
                    }
                }
                add(node, *m);
            }
            return node;
        };
        for (const QuestOutline::Jump &jump : outline.jumps()) {
            // Nothing after a goto that leaves runs: such a jump reaches nothing.
            if (jump.afterGoto)
                continue;
            const int from = jump.from < 0 ? start : jump.from;
            if (jump.location >= 0)
                add(from, jump.location);
            else if (jump.dynamic)
                add(from, computedNode(targets.resolve(jump)));
        }
        // A command built at run time reaches where the commands it may
        // become jump to (one left open reaches nothing known).
        for (const QuestOutline::BuiltCommand &command : outline.builtCommands()) {
            const int from = command.from < 0 ? start : command.from;
            for (const QString &text : targets.commandsOf(command)) {
                const QString key = jumpTargetOf(text);
                const int location = key.isEmpty() ? -1 : outline.locationOf(key);
                if (location >= 0)
                    add(from, location);
            }
        }
        // Running on: the start into the first location unless its own
        // commands leave, a location without end into the next one.
        if (count > 0 && (!outline.hasPreamble() || !outline.preambleLeaves()))
            add(start, 0);
        for (int i = 0; i + 1 < count; ++i) {
            if (!locations[i].leaves)
                add(i, i + 1);
        }

        // Out-edges side by side, node by node.
        m_first.assign(m_nodes + 1, 0);
        for (const auto &[from, to] : m_edges)
            ++m_first[from + 1];
        std::partial_sum(m_first.begin(), m_first.end(), m_first.begin());
        m_targets.resize(m_edges.size());
        std::vector<int> at(m_first.begin(), m_first.end() - 1);
        for (const auto &[from, to] : m_edges)
            m_targets[at[from]++] = to;
    }

    int nodeCount() const { return m_nodes; }
    const std::vector<std::pair<int, int>> &edges() const { return m_edges; }

    // An edge added twice is visited twice, so `visit` has to bear repeats.
    template<typename Visit>
    void forEachTarget(int node, Visit visit) const
    {
        for (int k = m_first[node]; k < m_first[node + 1]; ++k)
            visit(m_targets[k]);
    }

private:
    void add(int from, int to) { m_edges.emplace_back(from, to); }

    int m_nodes = 0;
    std::vector<std::pair<int, int>> m_edges;
    std::vector<int> m_first;
    std::vector<int> m_targets;
};

// Union-find over the nodes, for the groups.
class Groups
{
public:
    explicit Groups(int size)
        : m_parent(size)
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }

    // Hooks nodes to their grandparents on the way up, which shortens the path for later calls.
    int find(int node)
    {
        while (m_parent[node] != node) {
            m_parent[node] = m_parent[m_parent[node]];
            node = m_parent[node];
        }
        return node;
    }
    void join(int a, int b) { m_parent[find(a)] = find(b); }

private:
    std::vector<int> m_parent;
};

} // namespace

// Compares letter case exactly, so it expects a label key, which is already in lower case.
bool QuestReachability::isEnteredByInterpreter(QStringView key)
{
    return key.startsWith(QLatin1String("use_")) || key == QLatin1String("common")
           || key.startsWith(QLatin1String("common_"));
}

// The temporary targets last until the other constructor returns, which is enough: only the
// resulting lists are kept.
QuestReachability::QuestReachability(const QuestOutline &outline)
    : QuestReachability(outline, QuestTargets(outline))
{}

QuestReachability::QuestReachability(const QuestOutline &outline, const QuestTargets &targets)
{
    const QList<QuestOutline::Location> &locations = outline.locations();
    const int count = int(locations.size());
    const JumpGraph graph(outline, targets);

    std::vector<bool> reached(graph.nodeCount(), false);
    std::vector<int> queue;
    queue.reserve(graph.nodeCount());
    // Marks a node as it is queued, so each node is queued at most once and cycles end.
    auto reach = [&](int node) {
        if (!reached[node]) {
            reached[node] = true;
            queue.push_back(node);
        }
    };
    reach(count); // the start
    for (int i = 0; i < count; ++i) {
        if (locations[i].firstOf < 0 && isEnteredByInterpreter(locations[i].key))
            reach(i);
    }
    // The queue grows during the walk, so its size is read again on every turn.
    for (size_t k = 0; k < queue.size(); ++k)
        graph.forEachTarget(queue[k], reach);

    m_reachable.resize(count);
    for (int i = 0; i < count; ++i)
        m_reachable[i] = reached[i];

    // Unreachable nodes joined by an edge share a group; repeated labels stay
    // out (they are errors of their own).
    auto grouped = [&](int node) {
        // Helper nodes count as well: two unreachable locations that jump to the same computed
        // target are joined through its node.
        return !reached[node] && (node >= count || locations[node].firstOf < 0);
    };
    Groups groups(graph.nodeCount());
    for (const auto &[from, to] : graph.edges()) {
        if (grouped(from) && grouped(to))
            groups.join(from, to);
    }
    m_groupOf.fill(-1, count);
    // A root may be any node of its group, even a helper node, so roots are mapped to indexes in
    // the order their first locations appear.
    QHash<int, int> groupOfRoot;
    for (int i = 0; i < count; ++i) {
        if (!grouped(i))
            continue;
        const int root = groups.find(i);
        auto it = groupOfRoot.constFind(root);
        if (it == groupOfRoot.constEnd()) {
            it = groupOfRoot.insert(root, int(m_groups.size()));
            // The size starts at 0 because the line below counts this location too. If 4 and 7 are
            // joined and 5 is alone, the groups are {4, 2} and {5, 1}.
            m_groups.append(Group{i, 0});
        }
        m_groupOf[i] = *it;
        ++m_groups[*it].size;
    }
}
