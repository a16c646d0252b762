#include "playtest/RandomTest.h"

#include "core/OnWorker.h"
#include "player/HeadlessPlayer.h"
#include "player/Mulberry32.h"
#include "player/UrqFaults.h"
#include "urq/UrqText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace RandomTest {

namespace {

// Games run in batches, each on one engine restarted between its games; the
// batches are fixed by the game numbers alone, never by the threads.
constexpr int kBatchGames = 32;
// Guided games learn from whole rounds of batches that came before them.
constexpr int kGuidedRoundBatches = 4;
// Uniform games need nothing from each other; their rounds only bound the
// results held at once.
constexpr int kUniformRoundBatches = 256;
// Guided: how much less a choice counts that left the game where it was.
constexpr double kLoopWeight = 1.0 / 50;
// Guided: the share of choices drawn uniformly where none opens a place not
// seen (without them guided games met fewer labels than uniform ones on
// fairy_mound; with more, a corridor of buttons is walked less often).
constexpr double kUniformShare = 0.35;
// Threads that together hold less than this never wait for memory.
constexpr qint64 kUnboundedMemory = 64 * 1024 * 1024;

using FaultKey = std::tuple<int, int, int, QString>; // kind, engine fault, line, label
using EndingKey = std::pair<int, bool>;              // line, quit

struct FoundFault
{
    Fault fault;
    int choices = 0;
};

// Fewer choices first, then fewer moves, then the earlier game.
bool shorter(const Reproducer &a, int aChoices, const Reproducer &b, int bChoices)
{
    if (aChoices != bChoices)
        return aChoices < bChoices;
    if (a.moves.size() != b.moves.size())
        return a.moves.size() < b.moves.size();
    return a.game < b.game;
}

// What the guided walk learns about each choice, by its target and caption
// wherever it is offered: how often it was taken, and how often that led the
// game into a state (variables, inventory and the choices on offer) that the
// games had not been in before.
struct ChoiceTrials
{
    quint64 taken = 0;
    quint64 fresh = 0;
    quint64 stayed = 0; // left the game in the state it was taken in

    ChoiceTrials &operator+=(const ChoiceTrials &other)
    {
        taken += other.taken;
        fresh += other.fresh;
        stayed += other.stayed;
        return *this;
    }
};

using StateSet = std::unordered_set<quint64>;
using ChoiceTable = std::unordered_map<quint64, ChoiceTrials>;

struct BatchResult
{
    std::vector<quint64> lineCounts; // times each line ran
    std::vector<quint32> lineGames;  // games that ran each line
    std::map<EndingKey, int> endings;
    std::map<FaultKey, FoundFault> faults;
    qint64 steps = 0;
    int games = 0;
    int stopped = 0;
    // Guided: the states first met in this batch, and the choices' trials.
    StateSet states;
    ChoiceTable choices;
    StateSet loops; // a choice in a state that left the game in that state

    void addFault(FoundFault found)
    {
        const Fault &f = found.fault;
        const FaultKey key{int(f.kind), int(f.engineFault), f.line, f.missingLabel};
        auto it = faults.find(key);
        if (it == faults.end()) {
            faults.emplace(key, std::move(found));
            return;
        }
        it->second.fault.games += found.fault.games;
        if (shorter(found.fault.shortest,
                    found.choices,
                    it->second.fault.shortest,
                    it->second.choices)) {
            it->second.fault.shortest = std::move(found.fault.shortest);
            it->second.choices = found.choices;
        }
    }

    void merge(BatchResult &&other)
    {
        if (lineCounts.empty()) {
            lineCounts.assign(other.lineCounts.size(), 0);
            lineGames.assign(other.lineGames.size(), 0);
        }
        for (size_t i = 0; i < other.lineCounts.size(); ++i) {
            lineCounts[i] += other.lineCounts[i];
            lineGames[i] += other.lineGames[i];
        }
        for (const auto &[key, games] : other.endings)
            endings[key] += games;
        for (auto &[key, found] : other.faults)
            addFault(std::move(found));
        steps += other.steps;
        games += other.games;
        stopped += other.stopped;
        states.merge(other.states);
        loops.merge(other.loops);
        for (const auto &[key, trials] : other.choices)
            choices[key] += trials;
    }
};

// What the quest's text tells the guided walk: for every line, the label
// line of the location holding it, and for every label line the labels its
// location jumps to with `goto` or `proc`.
struct QuestShape
{
    std::vector<int> labelLines;         // every label line (the first of each name)
    std::vector<std::vector<int>> jumps; // by script line, for label lines only
    std::vector<char> isCommand;         // by script line
    // The variables the player keeps by itself: the visits of each label and
    // the location entered last. A game's state is the rest.
    QSet<QString> bookkeeping;

    QuestShape(const QuestScript &script, const UrqDialect &dialect)
    {
        for (const QString &name : script.labelNames())
            bookkeeping.insert(dialect.visitCounter(name));
        bookkeeping.insert(QStringLiteral("current_loc"));
        bookkeeping.insert(QStringLiteral("previous_loc"));
        bookkeeping.insert(QStringLiteral("location"));
        const int n = script.lineCount();
        jumps.resize(size_t(n));
        isCommand.assign(size_t(n), 0);
        for (const QString &name : script.labelNames())
            labelLines.push_back(script.labelLine(name));
        static const QRegularExpression jump(QStringLiteral("(?:^|[\\s&])(?:goto|proc)\\s+([^&]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        int location = -1;
        for (int i = 0; i < n; ++i) {
            const QString &line = script.line(i);
            if (line.isEmpty())
                continue;
            if (line.startsWith(u':')) {
                location = i;
                continue;
            }
            isCommand[size_t(i)] = 1;
            if (location < 0)
                continue;
            auto it = jump.globalMatch(script.runnableLine(i));
            while (it.hasNext()) {
                const int target = script.labelLine(QuestScript::labelKey(it.next().captured(1)));
                std::vector<int> &list = jumps[size_t(location)];
                if (target >= 0 && std::find(list.begin(), list.end(), target) == list.end())
                    list.push_back(target);
            }
        }
    }
};

// The label line a button's or link's target leads to: the label itself, or
// for code the first label it jumps to; -1 for code that jumps nowhere.
int targetLine(const QuestScript &script, const QString &target)
{
    const QString key = QuestScript::labelKey(target);
    const int line = script.labelLine(key);
    if (line >= 0
        || (!target.contains(QLatin1String("goto"), Qt::CaseInsensitive)
            && !target.contains(QLatin1String("proc"), Qt::CaseInsensitive)))
        return line;
    // One per thread: the games of several threads ask at once.
    thread_local const QRegularExpression jump(
        QStringLiteral("(?:^|[\\s&])(?:goto|proc)\\s+([^&]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = jump.match(target);
    return m.hasMatch() ? script.labelLine(QuestScript::labelKey(m.captured(1))) : -1;
}

// Spreads the bits of a 64-bit value (the finalizer of splitmix64).
quint64 mix(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

quint64 numberBits(double number)
{
    if (number == 0)
        number = 0; // -0 as 0
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof number);
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

// Plays the games of one batch on one engine.
class BatchPlayer
{
public:
    BatchPlayer(const QuestScript &script,
                const Options &options,
                const QStringList &inputs,
                const QuestShape &shape,
                const BatchResult *learned)
        : m_script(script)
        , m_options(options)
        , m_inputs(inputs)
        , m_shape(shape)
        , m_learned(learned)
        , m_engine(script, options.engine)
        , m_counts(size_t(script.lineCount()), 0)
    {
        m_engine.setLineCounter(m_counts.data());
        m_result.lineCounts.assign(m_counts.size(), 0);
        m_result.lineGames.assign(m_counts.size(), 0);
    }

    void play(int game);
    BatchResult take() { return std::move(m_result); }

private:
    int choose(const UrqReport &report, Mulberry32 &random, qsizetype pool);
    quint64 seen(int line) const
    {
        if (line < 0)
            return 0;
        return m_counts[size_t(line)] + (m_learned ? m_learned->lineCounts[size_t(line)] : 0);
    }
    // Guided: the state the game is in at a choice, and what a choice is.
    quint64 stateKey(const UrqReport &report);
    quint64 choiceKey(const UrqReport &report, qsizetype index) const;
    ChoiceTrials trials(quint64 choice) const;
    // Records where the last choice led: `state`, or nowhere (0) when the
    // game ended there.
    void learn(quint64 state);
    // Counts a fault once a game, with the way to its first hit.
    void addFault(Fault fault, const Reproducer &moves, int choices)
    {
        const FaultKey key{int(fault.kind), int(fault.engineFault), fault.line, fault.missingLabel};
        if (!m_gameFaults.insert(key).second)
            return;
        fault.games = 1;
        fault.shortest = moves;
        m_result.addFault(FoundFault{std::move(fault), choices});
    }

    const QuestScript &m_script;
    const Options &m_options;
    const QStringList &m_inputs;
    const QuestShape &m_shape;
    const BatchResult *m_learned; // guided: what the rounds before found
    UrqEngine m_engine;
    std::vector<quint32> m_counts;   // the lines of the game being played
    std::vector<double> m_weights;   // guided: of the choices offered
    std::vector<quint64> m_keys;     // guided: of the choices offered
    quint64 m_lastChoice = 0;        // guided: the choice just made, 0 for none
    quint64 m_state = 0;             // guided: the state it was made in
    std::set<FaultKey> m_gameFaults; // met in the game being played
    BatchResult m_result;
};

void BatchPlayer::play(int game)
{
    Reproducer moves;
    moves.game = game;
    moves.seed = m_options.seed + game;
    std::fill(m_counts.begin(), m_counts.end(), 0);
    m_gameFaults.clear();
    m_lastChoice = 0;
    m_engine.restart(moves.seed);
    Mulberry32 random(moves.seed);
    int choices = 0;
    int waits = 0;
    bool over = false;
    while (!over) {
        m_engine.advance();
        const UrqReport &report = m_engine.report();
        for (const UrqNotice &missing : report.missingLabels) {
            Fault fault;
            fault.kind = Fault::Kind::MissingLabel;
            fault.line = missing.sourceLine;
            fault.missingLabel = missing.name;
            fault.message = QStringLiteral("нет метки «%1»").arg(missing.name);
            addFault(std::move(fault), moves, choices);
        }
        const bool waiting = report.stop == UrqReport::Stop::Pause
                             || report.stop == UrqReport::Stop::Input
                             || report.stop == UrqReport::Stop::AnyKey;
        if (waiting && ++waits > m_options.maxWaits) {
            Fault fault;
            fault.kind = Fault::Kind::EndlessLoop;
            fault.line = m_engine.sourceLine();
            fault.message = QStringLiteral("похоже на бесконечный цикл: %1 пауз, вводов и нажатий "
                                           "клавиш подряд без выбора")
                                .arg(m_options.maxWaits);
            addFault(std::move(fault), moves, choices);
            break;
        }
        switch (report.stop) {
        case UrqReport::Stop::Pause:
            m_engine.finishPause();
            continue;
        case UrqReport::Stop::Input: {
            const QString answer
                = m_inputs.isEmpty() ? QStringLiteral("1")
                                     : m_inputs[qsizetype(random.next() * double(m_inputs.size()))];
            moves.moves.append(Move{Move::Kind::Input, answer, QString()});
            m_engine.answerInput(answer);
            continue;
        }
        case UrqReport::Stop::AnyKey:
            moves.moves.append(Move{Move::Kind::Key, QString::number(m_options.key), QString()});
            m_engine.answerKey(m_options.key);
            continue;
        case UrqReport::Stop::Quit:
            ++m_result.endings[{m_engine.sourceLine(), true}];
            over = true;
            continue;
        case UrqReport::Stop::Error: {
            Fault fault;
            fault.kind = faultKind(report.fault);
            fault.engineFault = report.fault;
            fault.line = report.errorLine;
            fault.message = UrqFaults::windowText(report.fault, report.faultDetail);
            addFault(std::move(fault), moves, choices);
            over = true;
            continue;
        }
        case UrqReport::Stop::Choice:
            break;
        }
        const qsizetype offered = report.buttons.size() + report.links.size();
        if (offered == 0) {
            ++m_result.endings[{m_engine.sourceLine(), false}];
            break;
        }
        if (m_options.guided) {
            const quint64 state = stateKey(report);
            learn(state);
            m_state = state;
        }
        if (choices >= m_options.steps) {
            ++m_result.stopped;
            break;
        }
        const qsizetype pool = offered + report.uses.size();
        const int pick = choose(report, random, pool);
        Move move{Move::Kind::Choose, QString(), QString()};
        bool taken = false;
        if (pick < report.buttons.size()) {
            move.value = QString::number(pick + 1);
            move.caption = report.buttons[pick];
            taken = m_engine.clickButton(pick);
        } else if (pick < offered) {
            const int link = int(pick - report.buttons.size());
            move.value = QStringLiteral("L%1").arg(link + 1);
            move.caption = report.links[link];
            taken = m_engine.clickLink(link);
        } else {
            const int use = int(pick - offered);
            move.value = QStringLiteral("U%1").arg(use + 1);
            move.caption = report.uses[use].caption;
            taken = m_engine.useAction(use);
        }
        if (!taken)
            break; // cannot happen: the engine offered it
        moves.moves.append(std::move(move));
        ++choices;
        waits = 0;
        if (m_options.guided)
            m_lastChoice = m_keys[size_t(pick)];
    }
    if (m_options.guided)
        learn(0);
    m_result.steps += choices;
    ++m_result.games;
    for (size_t i = 0; i < m_counts.size(); ++i) {
        m_result.lineCounts[i] += m_counts[i];
        m_result.lineGames[i] += m_counts[i] > 0 ? 1 : 0;
    }
}

quint64 BatchPlayer::stateKey(const UrqReport &report)
{
    // The variables in any order (a sum), those left at 0 or "" as if never
    // set, as the game reads them; then the choices on offer, in order.
    quint64 key = 0;
    for (const UrqEngine::VariableState &v : m_engine.variables()) {
        if (m_shape.bookkeeping.contains(v.name))
            continue;
        quint64 value;
        if (v.value.isString()) {
            if (v.value.stringValue().isEmpty())
                continue;
            value = mix(qHash(v.value.stringValue()) ^ 0x9e3779b97f4a7c15ULL);
        } else {
            double number = v.value.toNumber();
            if (number == 0)
                continue;
            value = mix(numberBits(number));
        }
        key += mix(quint64(qHash(v.name)) ^ value);
    }
    for (qsizetype i = 0; i < report.buttons.size(); ++i)
        key = mix(key ^ quint64(qHash(report.buttons[i]))
                  ^ quint64(qHash(m_engine.buttonTarget(int(i)))));
    for (qsizetype i = 0; i < report.links.size(); ++i)
        key = mix(key ^ ~quint64(qHash(report.links[i]))
                  ^ quint64(qHash(m_engine.linkTarget(int(i)))));
    return key | 1; // never 0: 0 stands for the end of a game
}

quint64 BatchPlayer::choiceKey(const UrqReport &report, qsizetype index) const
{
    const qsizetype buttons = report.buttons.size();
    const qsizetype offered = buttons + report.links.size();
    quint64 key;
    if (index < buttons)
        key = mix(1 ^ quint64(qHash(m_engine.buttonTarget(int(index)))))
              ^ quint64(qHash(report.buttons[index]));
    else if (index < offered)
        key = mix(2 ^ quint64(qHash(m_engine.linkTarget(int(index - buttons)))))
              ^ quint64(qHash(report.links[index - buttons]));
    else
        key = mix(3 ^ quint64(qHash(report.uses[index - offered].label)))
              ^ quint64(qHash(report.uses[index - offered].caption));
    return mix(key) | 1;
}

ChoiceTrials BatchPlayer::trials(quint64 choice) const
{
    ChoiceTrials sum;
    if (auto it = m_result.choices.find(choice); it != m_result.choices.end())
        sum = it->second;
    if (m_learned) {
        if (auto it = m_learned->choices.find(choice); it != m_learned->choices.end())
            sum += it->second;
    }
    return sum;
}

void BatchPlayer::learn(quint64 state)
{
    bool fresh = false;
    if (state != 0 && !(m_learned && m_learned->states.count(state)))
        fresh = m_result.states.insert(state).second;
    if (m_lastChoice == 0)
        return;
    ChoiceTrials &trials = m_result.choices[m_lastChoice];
    if (state == m_state) {
        m_result.loops.insert(mix(m_state ^ m_lastChoice));
        ++trials.stayed;
    }
    ++trials.taken;
    if (fresh)
        ++trials.fresh;
    m_lastChoice = 0;
}

int BatchPlayer::choose(const UrqReport &report, Mulberry32 &random, qsizetype pool)
{
    if (!m_options.guided)
        return int(random.next() * double(pool));
    // Guided: each choice is drawn with a weight made of three parts.
    // - What it leads to: 1 / (1 + ln(1 + n))⁴, n being how often the games
    //   saw the label it opens (a location whose `goto`s and `proc`s open onto
    //   a place seen less counts halfway towards that place). A label never
    //   seen outweighs those seen a few times by far, so a corridor of buttons
    //   is walked to its end; between labels seen thousands of times the
    //   logarithm leaves little difference, so a hub that every move of a map
    //   passes through does not push the walk towards rare side buttons.
    // - What it did before: the share of its trials, wherever it was offered,
    //   that brought the game into a state not met before ((fresh + 1) /
    //   (taken + 1)): moving on a map changes the state, saving or looking at
    //   an item does not.
    // - What it does here: a choice that left the game in this very state
    //   before (a button that only shows a text and the same buttons) counts
    //   for a fiftieth.
    const qsizetype buttons = report.buttons.size();
    const qsizetype offered = buttons + report.links.size();
    m_weights.resize(size_t(pool));
    m_keys.resize(size_t(pool));
    double sum = 0;
    bool opensUnseen = false;
    for (qsizetype i = 0; i < pool; ++i) {
        int line;
        if (i < buttons)
            line = targetLine(m_script, m_engine.buttonTarget(int(i)));
        else if (i < offered)
            line = targetLine(m_script, m_engine.linkTarget(int(i - buttons)));
        else
            line = m_script.labelLine(QuestScript::labelKey(report.uses[i - offered].label));
        double seenTimes = double(seen(line));
        if (line >= 0 && !m_shape.jumps[size_t(line)].empty()) {
            seenTimes = std::numeric_limits<double>::max();
            for (int next : m_shape.jumps[size_t(line)])
                seenTimes = std::min(seenTimes, (double(seen(line)) + double(seen(next))) / 2);
        }
        const quint64 key = choiceKey(report, i);
        m_keys[size_t(i)] = key;
        const ChoiceTrials tried = trials(key);
        const double freshShare = double(tried.fresh + 1) / double(tried.taken + 1);
        opensUnseen = opensUnseen || (line >= 0 && seenTimes == 0);
        const double labelWeight = std::pow(1.0 + std::log1p(seenTimes), -4.0);
        const quint64 edge = mix(m_state ^ key);
        const bool loops
            = m_result.loops.count(edge) || (m_learned && m_learned->loops.count(edge));
        const double stayShare = double(tried.stayed) / double(tried.taken + 1);
        const double stayWeight = loops ? kLoopWeight : 1.0 - (1.0 - kLoopWeight) * stayShare;
        const double weight = stayWeight * freshShare * labelWeight;
        m_weights[size_t(i)] = weight;
        sum += weight;
    }
    // Where no choice opens a place the games have not seen, some choices are
    // drawn uniformly all the same, so that what the weights hold back (a
    // button that seemed to lead nowhere new) is still tried now and then, as
    // a uniform walk would; a corridor of new places is walked as guided.
    if (random.next() < kUniformShare && !opensUnseen)
        return int(random.next() * double(pool));
    double draw = random.next() * sum;
    for (qsizetype i = 0; i < pool; ++i) {
        draw -= m_weights[size_t(i)];
        if (draw < 0)
            return int(i);
    }
    return int(pool - 1);
}

// Bytes taken from the heap and not given back, as the C library counts them;
// -1 where it does not tell.
qint64 heapInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return -1;
#endif
}

// How many of `jobs` threads may play at once when a batch's engine holds
// `perBatch` bytes and the process held `before` without it: a game of a huge
// quest (a million variables) holds hundreds of megabytes, and the threads
// together keep within twice what one thread needs. Memory below
// kUnboundedMemory never holds a thread back; nor does a heap that cannot be
// measured.
int threadsFor(int jobs, qint64 before, qint64 perBatch)
{
    if (before < 0 || perBatch <= 0)
        return jobs;
    const qint64 oneThread = before + perBatch;
    const qint64 extra = std::max(oneThread, kUnboundedMemory);
    return int(std::clamp<qint64>(1 + extra / perBatch, 1, jobs));
}

QString locationOf(const QuestScript &script, int sourceLine)
{
    const int label = script.labelLineAtSource(sourceLine);
    return label < 0 ? QString() : script.writtenLabelNameOf(label);
}

// Replays the reproducer from a fresh start, as `tarvel-cli play` does, and
// tells whether it meets the fault again.
bool confirm(const QuestScript &script, const Options &options, const Fault &fault)
{
    HeadlessPlayer::Options play;
    play.choices = fault.shortest.choices();
    play.inputs = fault.shortest.inputs();
    play.key = options.key;
    play.listUses = fault.shortest.usesItems();
    play.maxWaits = options.maxWaits;
    play.engine = options.engine;
    play.engine.seed = fault.shortest.seed;
    const QStringList lines = HeadlessPlayer::transcript(script, play);
    if (fault.kind == Fault::Kind::MissingLabel)
        return lines.contains(QLatin1String("WARN no label ") + fault.missingLabel);
    if (lines.size() < 2 || !lines.last().startsWith(QLatin1String("END"))
        || !lines[lines.size() - 2].startsWith(QLatin1String("ERROR ")))
        return false;
    const QString &error = lines[lines.size() - 2];
    if (fault.engineFault == UrqReport::Fault::None)
        return error.contains(QLatin1String("pauses, inputs and keys"));
    return error.endsWith(QStringLiteral("(line %1)").arg(fault.line));
}

} // namespace

QStringList defaultInputs()
{
    return {QStringLiteral("да"), QStringLiteral("1"), QString()};
}

QStringList Reproducer::choices() const
{
    QStringList out;
    for (const Move &move : moves) {
        if (move.kind == Move::Kind::Choose)
            out.append(move.value);
    }
    return out;
}

QStringList Reproducer::inputs() const
{
    QStringList out;
    for (const Move &move : moves) {
        if (move.kind == Move::Kind::Input)
            out.append(move.value);
    }
    return out;
}

bool Reproducer::usesItems() const
{
    for (const Move &move : moves) {
        if (move.kind == Move::Kind::Choose && move.value.startsWith(u'U'))
            return true;
    }
    return false;
}

int Report::enteredLabels() const
{
    return int(std::count_if(labels.begin(), labels.end(), [](const LabelCoverage &label) {
        return label.entered > 0;
    }));
}

QList<LabelCoverage> Report::unreachedLabels() const
{
    QList<LabelCoverage> out;
    for (const LabelCoverage &label : labels) {
        if (label.entered == 0)
            out.append(label);
    }
    return out;
}

Report run(const QuestScript &script, const Options &options, Control *control)
{
    const QuestShape shape(script, options.engine.dialect);
    const QStringList inputs = options.inputs.isEmpty() ? defaultInputs() : options.inputs;
    const int runs = std::max(options.runs, 0);
    const int batches = (runs + kBatchGames - 1) / kBatchGames;
    const int jobs = std::max(1, options.jobs > 0 ? options.jobs : QThread::idealThreadCount());
    const int roundBatches = options.guided ? kGuidedRoundBatches : kUniformRoundBatches;

    BatchResult total;
    total.lineCounts.assign(size_t(script.lineCount()), 0);
    total.lineGames.assign(size_t(script.lineCount()), 0);
    std::atomic<bool> stop{false};
    // Plays batch `b` of the round from `first` on one engine, the games each
    // thread plays sharing the script, the shape and what earlier rounds learnt.
    auto playBatch = [&](int first, int b, BatchPlayer &player) {
        const int from = (first + b) * kBatchGames;
        const int to = std::min(from + kBatchGames, runs);
        for (int game = from; game < to; ++game) {
            if (control && control->cancel.load(std::memory_order_relaxed)) {
                stop = true;
                break;
            }
            player.play(game);
            if (control)
                control->gamesDone.fetch_add(1, std::memory_order_relaxed);
        }
    };
    auto newPlayer = [&] {
        return std::make_unique<BatchPlayer>(
            script, options, inputs, shape, options.guided ? &total : nullptr);
    };
    int threads = 0; // set by the first batch
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, jobs - 1));
    for (int first = 0; first < batches && !stop; first += roundBatches) {
        const int count = std::min(roundBatches, batches - first);
        // The round's results are merged in the order of their batches as soon
        // as they can be, so that only those finished out of turn wait.
        BatchResult round;
        std::mutex merging;
        std::map<int, BatchResult> waiting;
        int merged = 0;
        auto finish = [&](int b, BatchResult result) {
            const std::lock_guard lock(merging);
            waiting.emplace(b, std::move(result));
            for (auto it = waiting.begin(); it != waiting.end() && it->first == merged;
                 it = waiting.erase(it), ++merged)
                round.merge(std::move(it->second));
        };
        std::atomic<int> next{0};
        if (threads == 0) {
            // The first batch alone tells what the games of this quest hold
            // in memory, and so how many threads may play at once.
            next = 1;
            const qint64 before = heapInUse();
            std::unique_ptr<BatchPlayer> player = newPlayer();
            playBatch(first, 0, *player);
            threads = threadsFor(jobs, before, heapInUse() - before);
            finish(0, player->take());
        }
        auto work = [&] {
            for (;;) {
                const int b = next.fetch_add(1);
                if (b >= count)
                    return;
                std::unique_ptr<BatchPlayer> player = newPlayer();
                playBatch(first, b, *player);
                finish(b, player->take());
            }
        };
        // The calling thread plays too; the helpers come from the run's own
        // pool, so that a run started on a worker of the global pool never
        // waits for a worker of that pool.
        std::vector<QFuture<void>> helpers;
        for (int t = 1; t < std::min(threads, count - next); ++t)
            helpers.push_back(startOnWorker(pool, work));
        work();
        for (QFuture<void> &helper : helpers)
            helper.waitForFinished();
        total.merge(std::move(round));
    }
    const bool cancelled = stop;

    Report report;
    report.cancelled = cancelled;
    report.games = total.games;
    report.steps = total.steps;
    report.stoppedGames = total.stopped;
    for (int line : shape.labelLines)
        report.labels.append(LabelCoverage{script.writtenLabelNameOf(line),
                                           script.sourceLine(line),
                                           total.lineCounts[size_t(line)]});
    for (size_t i = 0; i < shape.isCommand.size(); ++i) {
        if (!shape.isCommand[i])
            continue;
        ++report.commandLines;
        if (total.lineCounts[i] > 0)
            ++report.executedLines;
        report.lineGames.append(LineGames{script.sourceLine(int(i)), total.lineGames[i]});
    }
    for (const auto &[key, games] : total.endings)
        report.endings.append(Ending{key.second, key.first, locationOf(script, key.first), games});
    for (auto &[key, found] : total.faults) {
        Fault fault = std::move(found.fault);
        fault.location = locationOf(script, fault.line);
        fault.confirmed = confirm(script, options, fault);
        report.faults.append(std::move(fault));
    }
    std::stable_sort(report.faults.begin(),
                     report.faults.end(),
                     [](const Fault &a, const Fault &b) { return a.line < b.line; });
    return report;
}

namespace {

// Each kind's text for a person and key for data, in the order of Fault::Kind.
const std::pair<const char16_t *, const char *> kKinds[] = {
    {u"бесконечный цикл", "endless-loop"},
    {u"нет метки", "missing-label"},
    {u"конец квеста без end", "past-last-line"},
    {u"ошибка в выражении", "bad-expression"},
    {u"предел ресурсов", "resource-limit"},
};

} // namespace

Fault::Kind faultKind(UrqReport::Fault fault)
{
    using F = UrqReport::Fault;
    switch (fault) {
    case F::EndlessLoop:
        return Fault::Kind::EndlessLoop;
    case F::PastLastLine:
        return Fault::Kind::PastLastLine;
    case F::BadExpression:
    case F::TokensNeedString:
        return Fault::Kind::BadExpression;
    default:
        break;
    }
    return Fault::Kind::ResourceLimit;
}

QString kindText(Fault::Kind kind)
{
    return QString::fromUtf16(kKinds[int(kind)].first);
}

QString kindKey(Fault::Kind kind)
{
    return QString::fromLatin1(kKinds[int(kind)].second);
}

} // namespace RandomTest
