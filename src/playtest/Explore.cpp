#include "playtest/Explore.h"

#include "player/Mulberry32.h"
#include "player/UrqFaults.h"
#include "playtest/WalkReplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace Explore {

namespace {

using Move = RandomTest::Move;

enum class Kind : quint8 { Start, Choice, Input, Key, Ending, Quit, Fault };

// Below this many states a level is walked on the calling thread alone.
constexpr qsizetype kParallelLevel = 64;
// States a thread takes from a level at once.
constexpr qsizetype kBlock = 16;
// States of a level walked before their outcomes are merged: a level's
// outcomes are not all held at once.
constexpr qsizetype kPart = 512;

// What a fault is told apart by: kind, engine fault, line, missing label.
using FaultKey = std::tuple<int, int, int, QString>;

QString locationOf(const QuestScript &script, int sourceLine)
{
    const int label = script.labelLineAtSource(sourceLine);
    return label < 0 ? QString() : script.writtenLabelNameOf(label);
}

// The memory the process holds now (resident), in bytes; 0 where the system
// does not tell.
qint64 residentMemory()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() < 2 ? 0 : fields[1].toLongLong() * qint64(sysconf(_SC_PAGESIZE));
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// What the player keeps that only the quest could read, and this quest never
// names: the visit counters, so that a loop through a room that only counts
// its visits comes back to the same state, and where the player is and came
// from, so that a room is one state whichever door led in.
QSet<QString> unreadVariables(const QuestScript &script, const UrqDialect &dialect)
{
    QSet<QString> words;
    for (int i = 0; i < script.lineCount(); ++i) {
        const QString &line = script.line(i);
        qsizetype from = -1;
        for (qsizetype k = 0; k <= line.size(); ++k) {
            const bool word = k < line.size() && isWordCharacter(line[k]);
            if (word && from < 0)
                from = k;
            else if (!word && from >= 0) {
                words.insert(line.mid(from, k - from).toLower());
                from = -1;
            }
        }
    }
    QSet<QString> unread;
    // The player itself reads current_loc only to move it into previous_loc.
    const bool previous = words.contains(QStringLiteral("previous_loc"));
    if (!previous)
        unread.insert(QStringLiteral("previous_loc"));
    if (!previous && !words.contains(QStringLiteral("current_loc")))
        unread.insert(QStringLiteral("current_loc"));
    if (!words.contains(QStringLiteral("location")))
        unread.insert(QStringLiteral("location"));
    for (const QString &name : script.labelNames()) {
        const QString counter = dialect.visitCounter(name);
        if (!counter.isEmpty() && std::all_of(counter.begin(), counter.end(), isWordCharacter)
            && !words.contains(counter))
            unread.insert(counter);
    }
    return unread;
}

// A state reached by one move (and one outcome of chance) from another.
struct Outcome
{
    quint64 hash = 0;
    Kind kind = Kind::Choice;
    int line = 0;
    bool hasUses = false;
    // States still to walk; none when an earlier outcome of this level's
    // walk on the same thread reached the same state.
    std::unique_ptr<UrqEngine::Snapshot> snapshot;
    int maker = 0; // the thread whose engine made the snapshot
    Move move;
    bool hasMove = false;
    std::vector<Draw> draws;
    QList<Fault> faults; // met on the way (missing labels) or stopped on
    // The move and the draws are wanted after the walk: a new state, or one
    // with a fault. The others are let go of once chance's ways are known.
    bool keepsPath = true;
};

// A state still to walk, and the thread whose engine snapshotted it.
struct State
{
    std::unique_ptr<UrqEngine::Snapshot> snapshot;
    int maker = 0;
};

struct Expansion
{
    std::vector<Outcome> outcomes;
    bool chanceCut = false; // chance had more outcomes than were walked
};

struct Node
{
    int parent = -1;
    int depth = 0; // moves from the start
    Kind kind = Kind::Start;
    int line = 0;
    bool hasMove = false;
    bool open = false; // not walked, or walked only in part: its future is unknown
    Move move;
    std::vector<Draw> draws;
};

// One thread's engine, with the counts of what it ran.
class Worker : public UrqEngine::Chance
{
public:
    Worker(int id,
           const QuestScript &script,
           const Options &options,
           const QStringList &inputs,
           const QSet<QString> &unread)
        : id(id)
        , m_options(options)
        , m_inputs(inputs)
        , m_engine(script, options.engine)
        , m_lines(size_t(script.lineCount()), 0)
        , m_branches(2 * size_t(script.lineCount()), 0)
    {
        m_engine.setLineCounter(m_lines.data());
        m_engine.setBranchCounter(m_branches.data());
        m_engine.setChance(this);
        m_engine.leaveOutOfState(unread);
    }

    const int id; // its place among the search's threads

    UrqEngine::Snapshot startSnapshot()
    {
        m_engine.start();
        return m_engine.snapshot();
    }
    // Forgets the states snapshotted in the level before.
    void beginLevel() { m_taken.clear(); }

    double next(double range) override;
    // `seen`: the states of the levels before, left unchanged while a level is
    // walked; a state among them needs no snapshot.
    Expansion expand(const UrqEngine::Snapshot &state,
                     Kind kind,
                     const std::unordered_map<quint64, int> &seen);

    bool sampled = false; // a draw took only some values
    const std::vector<quint32> &lines() const { return m_lines; }
    const std::vector<quint32> &branches() const { return m_branches; }

private:
    // Plays `move` from `state` to where the player acts next.
    Outcome play(const UrqEngine::Snapshot &state,
                 Kind kind,
                 int move,
                 const std::unordered_map<quint64, int> &seen);
    bool apply(Kind kind, int move, Move *made);
    void settle(Outcome &out);

    const Options &m_options;
    const QStringList &m_inputs;
    UrqEngine m_engine;
    std::vector<quint32> m_lines;
    std::vector<quint32> m_branches;
    std::vector<int> m_forced; // the branches the next draws take, then 0
    std::vector<Draw> m_drawn; // the draws of the move being played
    // "1", "L1", "U1" ... as moves name the choices, made once a thread.
    QStringList m_buttonNames;
    QStringList m_linkNames;
    QStringList m_useNames;
    static const QString &choiceName(QStringList &names, QStringView prefix, int index);
    // The states this thread snapshotted in the level being walked: each
    // thread snapshots a state once, and the merge hands the snapshot to the
    // first outcome of that state.
    std::unordered_set<quint64> m_taken;
};

double Worker::next(double range)
{
    const size_t index = m_drawn.size();
    Draw draw;
    draw.range = range;
    draw.branch = index < m_forced.size() ? m_forced[index] : 0;
    const int limit = std::max(2, m_options.maxRange);
    double number = 0.5;
    if (range == 0) {
        const std::vector<double> &values = plainRandomValues();
        draw.width = int(values.size());
        draw.value = draw.branch;
        number = values[size_t(draw.branch)];
        sampled = true;
    } else if (std::isfinite(range) && range >= 1) {
        const double n = std::ceil(range);
        if (n <= limit) {
            draw.width = int(n);
            draw.value = draw.branch;
        } else {
            // Spread over the range, its first and last value among them.
            draw.width = limit;
            draw.value = int(std::llround(double(draw.branch) * (n - 1) / double(limit - 1)));
            sampled = true;
        }
        number = std::min((double(draw.value) + 0.5) / range, std::nextafter(1.0, 0.0));
    }
    m_drawn.push_back(draw);
    return number;
}

const QString &Worker::choiceName(QStringList &names, QStringView prefix, int index)
{
    while (names.size() <= index)
        names.append(prefix.toString() + QString::number(names.size() + 1));
    return names[index];
}

bool Worker::apply(Kind kind, int move, Move *made)
{
    const UrqReport &report = m_engine.report();
    switch (kind) {
    case Kind::Start:
        return true;
    case Kind::Input:
        *made = Move{Move::Kind::Input, m_inputs[move], QString()};
        m_engine.answerInput(m_inputs[move]);
        return true;
    case Kind::Key:
        *made = Move{Move::Kind::Key, QString::number(m_options.key), QString()};
        m_engine.answerKey(m_options.key);
        return true;
    default:
        break;
    }
    const qsizetype buttons = report.buttons.size();
    const qsizetype offered = buttons + report.links.size();
    if (move < buttons) {
        *made
            = Move{Move::Kind::Choose, choiceName(m_buttonNames, u"", move), report.buttons[move]};
        return m_engine.clickButton(move);
    }
    if (move < offered) {
        const int link = int(move - buttons);
        *made = Move{Move::Kind::Choose, choiceName(m_linkNames, u"L", link), report.links[link]};
        return m_engine.clickLink(link);
    }
    const int use = int(move - offered);
    *made = Move{Move::Kind::Choose, choiceName(m_useNames, u"U", use), report.uses[use].caption};
    return m_engine.useAction(use);
}

void Worker::settle(Outcome &out)
{
    int waits = 0;
    for (;;) {
        m_engine.advance();
        const UrqReport &report = m_engine.report();
        for (const UrqNotice &missing : report.missingLabels) {
            Fault fault;
            fault.kind = RandomTest::Fault::Kind::MissingLabel;
            fault.line = missing.sourceLine;
            fault.missingLabel = missing.name;
            fault.message = QStringLiteral("нет метки «%1»").arg(missing.name);
            out.faults.append(std::move(fault));
        }
        out.line = m_engine.sourceLine();
        switch (report.stop) {
        case UrqReport::Stop::Pause:
            if (++waits > m_options.maxWaits) {
                Fault fault;
                fault.kind = RandomTest::Fault::Kind::EndlessLoop;
                fault.line = out.line;
                fault.message
                    = QStringLiteral("похоже на бесконечный цикл: %1 пауз подряд без выбора")
                          .arg(m_options.maxWaits);
                out.faults.append(std::move(fault));
                out.kind = Kind::Fault;
                return;
            }
            m_engine.finishPause();
            continue;
        case UrqReport::Stop::Input:
            out.kind = Kind::Input;
            return;
        case UrqReport::Stop::AnyKey:
            out.kind = Kind::Key;
            return;
        case UrqReport::Stop::Quit:
            out.kind = Kind::Quit;
            return;
        case UrqReport::Stop::Error: {
            Fault fault;
            fault.kind = RandomTest::faultKind(report.fault);
            fault.engineFault = report.fault;
            fault.line = report.errorLine;
            fault.message = UrqFaults::windowText(report.fault, report.faultDetail);
            out.faults.append(std::move(fault));
            out.kind = Kind::Fault;
            out.line = report.errorLine;
            return;
        }
        case UrqReport::Stop::Choice:
            out.kind
                = report.buttons.isEmpty() && report.links.isEmpty() ? Kind::Ending : Kind::Choice;
            out.hasUses = !report.uses.isEmpty();
            return;
        }
    }
}

Outcome Worker::play(const UrqEngine::Snapshot &state,
                     Kind kind,
                     int move,
                     const std::unordered_map<quint64, int> &seen)
{
    m_engine.restore(state);
    m_drawn.clear();
    Outcome out;
    out.hasMove = kind != Kind::Start;
    if (!apply(kind, move, &out.move)) {
        out.kind = Kind::Fault; // cannot happen: the engine offered it
        return out;
    }
    settle(out);
    out.hash = m_engine.stateHash();
    const bool fresh = !seen.count(out.hash);
    if (fresh && out.kind != Kind::Quit && out.kind != Kind::Fault
        && m_taken.insert(out.hash).second)
        out.snapshot = std::make_unique<UrqEngine::Snapshot>(m_engine.snapshot(false));
    out.maker = id;
    out.keepsPath = fresh || !out.faults.isEmpty();
    out.draws = m_drawn;
    return out;
}

Expansion Worker::expand(const UrqEngine::Snapshot &state,
                         Kind kind,
                         const std::unordered_map<quint64, int> &seen)
{
    Expansion result;
    int moves = 1;
    if (kind == Kind::Input) {
        moves = int(m_inputs.size());
    } else if (kind == Kind::Choice || kind == Kind::Ending) {
        m_engine.restore(state);
        const UrqReport &report = m_engine.report();
        moves = int(report.buttons.size() + report.links.size() + report.uses.size());
    }
    result.outcomes.reserve(size_t(moves));
    for (int move = 0; move < moves; ++move) {
        // Every outcome of chance after this move: each way of the draws
        // met, the first way first.
        std::vector<std::vector<int>> ways{{}};
        int outcomes = 0;
        while (!ways.empty()) {
            if (outcomes >= m_options.maxOutcomes) {
                result.chanceCut = true;
                break;
            }
            m_forced = std::move(ways.back());
            ways.pop_back();
            Outcome out = play(state, kind, move, seen);
            ++outcomes;
            for (size_t j = out.draws.size(); j-- > m_forced.size();) {
                for (int b = out.draws[j].width - 1; b >= 1; --b) {
                    std::vector<int> way;
                    way.reserve(j + 1);
                    for (size_t k = 0; k < j; ++k)
                        way.push_back(out.draws[k].branch);
                    way.push_back(b);
                    ways.push_back(std::move(way));
                }
            }
            if (!out.keepsPath) {
                out.move = Move();
                out.draws = {};
            }
            result.outcomes.push_back(std::move(out));
        }
    }
    return result;
}

// The path from the start to `node`, then `tail`.
Path pathTo(const std::vector<Node> &nodes, int node)
{
    std::vector<int> chain;
    for (int n = node; n > 0; n = nodes[size_t(n)].parent)
        chain.push_back(n);
    Path path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node &n = nodes[size_t(*it)];
        path.draws.insert(path.draws.end(), n.draws.begin(), n.draws.end());
        if (n.hasMove)
            path.moves.append(n.move);
    }
    return path;
}

struct FoundFault
{
    Fault fault;
    int parent = 0; // the state the move was made in
    Move move;
    bool hasMove = false;
    std::vector<Draw> draws;
};

} // namespace

const std::vector<double> &plainRandomValues()
{
    static const std::vector<double> values{0.125, 0.375, 0.625, 0.875};
    return values;
}

int Path::choices() const
{
    return int(std::count_if(
        moves.begin(), moves.end(), [](const Move &m) { return m.kind == Move::Kind::Choose; }));
}

int Report::reachedLabels() const
{
    return int(
        std::count_if(labels.begin(), labels.end(), [](const Label &l) { return l.reached; }));
}

qint64 seedFor(const Path &path, qint64 tries)
{
    if (path.draws.empty())
        return 1;
    double chance = 1;
    for (const Draw &d : path.draws)
        chance /= d.width;
    if (chance * double(tries) < 1e-3)
        return 0; // hopeless: leave the search to a smaller path
    for (qint64 seed = 1; seed <= tries; ++seed) {
        Mulberry32 random(seed);
        bool fits = true;
        for (const Draw &d : path.draws) {
            const double x = random.next();
            if (d.range == 0) {
                const double quarter = double(plainRandomValues().size());
                fits = int(std::floor(x * quarter)) == d.value;
            } else if (d.width > 1 || (std::isfinite(d.range) && d.range >= 1)) {
                fits = int(std::floor(x * d.range)) == d.value;
            }
            if (!fits)
                break;
        }
        if (fits)
            return seed;
    }
    return 0;
}

Walkthrough walkOf(const Path &path, qint64 seed)
{
    Walkthrough walk;
    walk.seed = seed;
    for (const Move &move : path.moves) {
        WalkStep step;
        switch (move.kind) {
        case Move::Kind::Choose:
            if (move.value.startsWith(u'U')) {
                step.kind = WalkStep::Kind::Use;
                step.argument = move.caption;
            } else if (move.value.startsWith(u'L')) {
                step.kind = WalkStep::Kind::ChooseLink;
                step.number = move.value.mid(1).toInt();
            } else {
                step.kind = WalkStep::Kind::ChooseButton;
                step.number = move.value.toInt();
            }
            break;
        case Move::Kind::Input:
            step.kind = WalkStep::Kind::Input;
            step.argument = move.value;
            break;
        case Move::Kind::Key:
            step.kind = WalkStep::Kind::Key;
            step.number = move.value.toInt();
            break;
        }
        walk.steps.append(step);
    }
    return walk;
}

Report run(const QuestScript &script, const Options &options, Control *control)
{
    QElapsedTimer clock;
    clock.start();
    const QStringList inputs
        = options.inputs.isEmpty() ? RandomTest::defaultInputs() : options.inputs;
    const int jobs = std::max(1, options.jobs > 0 ? options.jobs : QThread::idealThreadCount());
    const QSet<QString> unread = unreadVariables(script, options.engine.dialect);
    std::vector<std::unique_ptr<Worker>> workers;
    workers.push_back(
        std::make_unique<Worker>(int(workers.size()), script, options, inputs, unread));

    Report report;
    std::vector<Node> nodes{Node{}};
    std::unordered_map<quint64, int> seen;
    std::vector<std::vector<int>> children{{}};
    std::map<FaultKey, FoundFault> faults;
    std::map<std::pair<int, bool>, std::pair<int, int>> endings; // (line, quit) -> node, states
    bool chanceCut = false;
    bool stopped = false;
    auto cancelled = [&] {
        return control && control->cancel.load(std::memory_order_relaxed);
    };
    auto outOfTime = [&] {
        return options.seconds > 0 && double(clock.elapsed()) > options.seconds * 1000;
    };
    // What the process held before the search is not the search's.
    const qint64 memoryBefore = options.maxMemory > 0 ? residentMemory() : 0;
    // Reading what the process holds costs a system call: every 20 ms is
    // often enough, whichever thread comes.
    std::atomic<qint64> memoryReadAt{-1000};
    auto outOfMemory = [&] {
        if (options.maxMemory <= 0)
            return false;
        const qint64 now = clock.elapsed();
        qint64 last = memoryReadAt.load(std::memory_order_relaxed);
        if (now - last < 20 || !memoryReadAt.compare_exchange_strong(last, now))
            return false;
        return residentMemory() - memoryBefore > options.maxMemory;
    };
    // Why the search stops early, if it does.
    enum Stop { Goes, Cancelled, Time, Memory };
    auto mustStop = [&] {
        return cancelled() ? Cancelled : outOfTime() ? Time : outOfMemory() ? Memory : Goes;
    };

    std::vector<int> frontier{0};
    std::vector<State> states;
    states.push_back(State{std::make_unique<UrqEngine::Snapshot>(workers[0]->startSnapshot()), 0});
    while (!frontier.empty() && !stopped) {
        for (const std::unique_ptr<Worker> &worker : workers)
            worker->beginLevel();
        std::vector<int> nextFrontier;
        std::vector<State> nextStates;
        // The level in parts, each walked, then merged in the level's order:
        // the same states get the same numbers whatever the threads.
        for (qsizetype first = 0; first < qsizetype(frontier.size()) && !stopped; first += kPart) {
            const qsizetype count = std::min<qsizetype>(kPart, qsizetype(frontier.size()) - first);
            std::vector<Expansion> results(static_cast<size_t>(count));
            std::vector<char> done(static_cast<size_t>(count), 0);
            const int threads
                = count < kParallelLevel ? 1 : int(std::min<qsizetype>(jobs, count / kBlock + 1));
            while (qsizetype(workers.size()) < threads)
                workers.push_back(
                    std::make_unique<Worker>(int(workers.size()), script, options, inputs, unread));
            // A thread walks the states its own engine snapshotted first: a
            // snapshot restores much faster on the engine that made it. Then
            // it helps with the others'.
            std::vector<std::vector<qsizetype>> own(static_cast<size_t>(threads));
            for (qsizetype i = 0; i < count; ++i)
                own[size_t(states[size_t(first + i)].maker % threads)].push_back(i);
            std::vector<std::atomic<qsizetype>> taken(static_cast<size_t>(threads));
            std::atomic<int> halt{Goes};
            auto work = [&](Worker &worker) {
                for (int d = 0; d < threads; ++d) {
                    const int list = (worker.id + d) % threads;
                    const std::vector<qsizetype> &indices = own[size_t(list)];
                    const qsizetype size = qsizetype(indices.size());
                    for (;;) {
                        const qsizetype from = taken[size_t(list)].fetch_add(kBlock);
                        if (from >= size)
                            break;
                        for (qsizetype j = from; j < std::min(from + kBlock, size); ++j) {
                            if (halt.load(std::memory_order_relaxed) != Goes)
                                return;
                            const qsizetype i = indices[size_t(j)];
                            const size_t k = size_t(first + i);
                            const Node &node = nodes[size_t(frontier[k])];
                            results[size_t(i)]
                                = worker.expand(*states[k].snapshot, node.kind, seen);
                            states[k].snapshot.reset(); // walked: its memory goes back now
                            done[size_t(i)] = 1;
                        }
                        if (const Stop stop = mustStop(); stop != Goes)
                            halt = stop;
                    }
                }
            };
            std::vector<std::thread> pool;
            for (int t = 1; t < threads; ++t)
                pool.emplace_back(work, std::ref(*workers[size_t(t)]));
            work(*workers[0]);
            for (std::thread &thread : pool)
                thread.join();
            if (halt == Goes)
                halt = mustStop();
            if (halt != Goes) {
                stopped = true;
                report.cancelled = halt == Cancelled;
                report.timeLimit = halt == Time;
                report.memoryLimit = halt == Memory;
                for (size_t k = size_t(first + count); k < frontier.size(); ++k)
                    nodes[size_t(frontier[k])].open = true;
            }

            // A thread that helped with others' states walks a part out of
            // order: the first outcome of a state may have left the snapshot
            // to a later one of the same part.
            std::unordered_map<quint64, size_t> unsnapped; // state -> place in nextStates
            for (qsizetype i = 0; i < count; ++i) {
                const int parent = frontier[size_t(first + i)];
                if (!done[size_t(i)]) {
                    nodes[size_t(parent)].open = true;
                    continue;
                }
                Expansion &expansion = results[size_t(i)];
                if (expansion.chanceCut) {
                    chanceCut = true;
                    nodes[size_t(parent)].open = true;
                }
                for (Outcome &out : expansion.outcomes) {
                    ++report.transitions;
                    for (Fault &fault : out.faults) {
                        const FaultKey key{int(fault.kind),
                                           int(fault.engineFault),
                                           fault.line,
                                           fault.missingLabel};
                        auto it = faults.find(key);
                        if (it == faults.end()) {
                            FoundFault found{
                                std::move(fault), parent, out.move, out.hasMove, out.draws};
                            it = faults.emplace(key, std::move(found)).first;
                        }
                        ++it->second.fault.states;
                    }
                    auto [it, fresh] = seen.try_emplace(out.hash, int(nodes.size()));
                    if (fresh && qint64(nodes.size()) - 1 >= options.maxStates) {
                        seen.erase(it);
                        report.stateLimit = true;
                        nodes[size_t(parent)].open = true;
                        continue;
                    }
                    children[size_t(parent)].push_back(it->second);
                    if (!fresh) {
                        auto wanting = out.snapshot ? unsnapped.find(out.hash) : unsnapped.end();
                        if (wanting != unsnapped.end()) {
                            nextStates[wanting->second] = State{std::move(out.snapshot), out.maker};
                            unsnapped.erase(wanting);
                        }
                        continue;
                    }
                    Node node;
                    node.parent = parent;
                    node.depth = nodes[size_t(parent)].depth + 1;
                    node.kind = out.kind;
                    node.line = out.line;
                    node.hasMove = out.hasMove;
                    node.move = std::move(out.move);
                    node.draws = std::move(out.draws);
                    const int id = int(nodes.size());
                    nodes.push_back(std::move(node));
                    children.emplace_back();
                    if (out.kind == Kind::Ending || out.kind == Kind::Quit) {
                        auto [e, first] = endings.try_emplace({out.line, out.kind == Kind::Quit},
                                                              std::pair{id, 0});
                        ++e->second.second;
                    }
                    const bool walks = out.kind == Kind::Choice || out.kind == Kind::Input
                                       || out.kind == Kind::Key
                                       || (out.kind == Kind::Ending && out.hasUses);
                    if (walks) {
                        if (!out.snapshot)
                            unsnapped.emplace(out.hash, nextStates.size());
                        nextFrontier.push_back(id);
                        nextStates.push_back(State{std::move(out.snapshot), out.maker});
                    }
                }
            }
            // Some thread's first outcome of each state took its snapshot, and
            // that outcome is in this part: only a stop in the middle of the
            // part, which leaves the next level unwalked, misses one.
            Q_ASSERT(unsnapped.empty() || halt != Goes);
            if (control)
                control->states.store(qint64(nodes.size()) - 1, std::memory_order_relaxed);
            // At the bound, what is left of the level could only join states
            // already found: the search ends with this part, as at a limit.
            if (report.stateLimit && !stopped) {
                stopped = true;
                for (size_t k = size_t(first + count); k < frontier.size(); ++k)
                    nodes[size_t(frontier[k])].open = true;
            }
        }
        states.clear();
        if (stopped) {
            for (int id : nextFrontier)
                nodes[size_t(id)].open = true;
            break;
        }
        frontier = std::move(nextFrontier);
        states = std::move(nextStates);
    }
    for (const std::unique_ptr<Worker> &worker : workers)
        report.chanceSampled = report.chanceSampled || worker->sampled;
    report.chanceSampled = report.chanceSampled || chanceCut;
    report.states = qint64(nodes.size()) - 1;
    report.complete = !report.stateLimit && !report.timeLimit && !report.memoryLimit
                      && !report.cancelled && !report.chanceSampled;

    // What ran, summed over the threads.
    const int lineCount = script.lineCount();
    std::vector<quint64> lines(size_t(lineCount), 0);
    std::vector<quint64> branches(2 * size_t(lineCount), 0);
    for (const std::unique_ptr<Worker> &worker : workers) {
        for (int i = 0; i < lineCount; ++i)
            lines[size_t(i)] += worker->lines()[size_t(i)];
        for (size_t i = 0; i < branches.size(); ++i)
            branches[i] += worker->branches()[i];
    }
    for (const QString &name : script.labelNames()) {
        const int line = script.labelLine(name);
        report.labels.append(Label{
            script.writtenLabelNameOf(line), script.sourceLine(line), lines[size_t(line)] > 0});
    }
    for (int i = 0; i < lineCount; ++i) {
        const QString &text = script.line(i);
        if (text.isEmpty() || text.startsWith(u':'))
            continue;
        const int source = script.sourceLine(i);
        ++report.commandLines;
        report.lineCounts[source] += lines[size_t(i)];
        if (lines[size_t(i)] == 0)
            report.unexecutedLines.append(source);
        const quint64 thenRuns = branches[2 * size_t(i)];
        const quint64 elseRuns = branches[2 * size_t(i) + 1];
        if ((thenRuns > 0) != (elseRuns > 0))
            report.branches.append(Branch{source, thenRuns > 0, elseRuns > 0});
    }

    // Traps: states from which nothing ends - no ending, no fault, nor a state
    // whose future the search left open.
    const size_t n = nodes.size();
    std::vector<std::vector<int>> parents(n);
    for (size_t p = 0; p < n; ++p) {
        for (int c : children[p])
            parents[size_t(c)].push_back(int(p));
    }
    std::vector<char> finishes(n, 0);
    std::vector<int> queue;
    for (size_t i = 0; i < n; ++i) {
        const Node &node = nodes[i];
        if (node.kind == Kind::Ending || node.kind == Kind::Quit || node.kind == Kind::Fault
            || node.open) {
            finishes[i] = 1;
            queue.push_back(int(i));
        }
    }
    for (size_t q = 0; q < queue.size(); ++q) {
        for (int p : parents[size_t(queue[q])]) {
            if (!finishes[size_t(p)]) {
                finishes[size_t(p)] = 1;
                queue.push_back(p);
            }
        }
    }
    finishes[0] = 1;
    // Every state after a trapped one is trapped: each trapped state's own
    // shortest path enters once, at its entrance.
    std::vector<int> entrance(n, -1);
    std::map<int, std::pair<int, int>> traps; // entrance line -> first entrance, states
    for (size_t i = 1; i < n; ++i) {
        if (finishes[i])
            continue;
        const int parent = nodes[i].parent;
        entrance[i] = finishes[size_t(parent)] ? int(i) : entrance[size_t(parent)];
        const int line = nodes[size_t(entrance[i])].line;
        auto [t, first] = traps.try_emplace(line, std::pair{entrance[i], 0});
        ++t->second.second;
    }

    // Each path gets a seed, and its walk is replayed from the start.
    enum class Meets { End, Goes, Fault };
    auto withSeed = [&](Path path, Meets meets, int faultLine = 0) {
        path.seed = seedFor(path);
        if (path.seed == 0)
            return path;
        Walkthrough walk = walkOf(path, path.seed);
        if (meets == Meets::End)
            walk.steps.append(WalkStep{WalkStep::Kind::ExpectEnd, QString(), 0, 0});
        const WalkResult result = WalkRunner::run(script, walk, options.engine);
        path.replays = meets == Meets::Fault ? result.status == WalkResult::Status::Fail
                                                   && result.questLine == faultLine
                                             : result.status == WalkResult::Status::Pass;
        return path;
    };
    for (const auto &[key, found] : endings) {
        Ending ending;
        ending.line = key.first;
        ending.quit = key.second;
        ending.location = locationOf(script, ending.line);
        ending.states = found.second;
        ending.path = withSeed(pathTo(nodes, found.first), Meets::End);
        report.endings.append(std::move(ending));
    }
    for (const auto &[line, found] : traps) {
        const Node &in = nodes[size_t(found.first)];
        Trap trap;
        trap.line = line;
        trap.location = locationOf(script, line);
        trap.states = found.second;
        trap.path = withSeed(pathTo(nodes, found.first), Meets::Goes);
        trap.choice = in.hasMove ? in.move.caption : QString();
        trap.fromLocation = locationOf(script, nodes[size_t(in.parent)].line);
        report.traps.append(std::move(trap));
    }
    for (auto &[key, found] : faults) {
        Fault fault = std::move(found.fault);
        fault.location = locationOf(script, fault.line);
        Path path = pathTo(nodes, found.parent);
        if (found.hasMove)
            path.moves.append(found.move);
        path.draws.insert(path.draws.end(), found.draws.begin(), found.draws.end());
        // A label missing does not stop the game: its walk plays to the end.
        const bool stops = fault.kind != RandomTest::Fault::Kind::MissingLabel;
        if (fault.engineFault != UrqReport::Fault::None || !stops)
            fault.path = withSeed(std::move(path), stops ? Meets::Fault : Meets::Goes, fault.line);
        else
            fault.path = std::move(path); // pauses without end: a walk would wait on
        report.faults.append(std::move(fault));
    }
    std::stable_sort(report.faults.begin(),
                     report.faults.end(),
                     [](const Fault &a, const Fault &b) { return a.line < b.line; });
    report.seconds = double(clock.nsecsElapsed()) / 1e9;
    return report;
}

} // namespace Explore
