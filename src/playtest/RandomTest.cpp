#include "playtest/RandomTest.h"

#include "player/HeadlessPlayer.h"
#include "player/Mulberry32.h"
#include "player/UrqFaults.h"
#include "urq/UrqText.h"

#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <tuple>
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

struct BatchResult
{
    std::vector<quint64> lineCounts;
    std::map<EndingKey, int> endings;
    std::map<FaultKey, FoundFault> faults;
    qint64 steps = 0;
    int games = 0;
    int stopped = 0;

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
        if (shorter(found.fault.shortest, found.choices, it->second.fault.shortest, it->second.choices)) {
            it->second.fault.shortest = std::move(found.fault.shortest);
            it->second.choices = found.choices;
        }
    }

    void merge(BatchResult &&other)
    {
        if (lineCounts.empty())
            lineCounts.assign(other.lineCounts.size(), 0);
        for (size_t i = 0; i < other.lineCounts.size(); ++i)
            lineCounts[i] += other.lineCounts[i];
        for (const auto &[key, games] : other.endings)
            endings[key] += games;
        for (auto &[key, found] : other.faults)
            addFault(std::move(found));
        steps += other.steps;
        games += other.games;
        stopped += other.stopped;
    }
};

Fault::Kind kindOf(UrqReport::Fault fault)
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

// What the quest's text tells the guided walk: for every line, the label
// line of the location holding it, and for every label line the labels its
// location jumps to with `goto` or `proc`.
struct QuestShape
{
    std::vector<int> labelLines;          // every label line (the first of each name)
    std::vector<std::vector<int>> jumps;  // by script line, for label lines only
    std::vector<char> isCommand;          // by script line

    explicit QuestShape(const QuestScript &script)
    {
        const int n = script.lineCount();
        jumps.resize(size_t(n));
        isCommand.assign(size_t(n), 0);
        for (const QString &name : script.labelNames())
            labelLines.push_back(script.labelLine(name));
        static const QRegularExpression jump(
            QStringLiteral("(?:^|[\\s&])(?:goto|proc)\\s+([^&]+)"),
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

// Plays the games of one batch on one engine.
class BatchPlayer
{
public:
    BatchPlayer(const QuestScript &script,
                const Options &options,
                const QStringList &inputs,
                const QuestShape &shape,
                const std::vector<quint64> *learned)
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
    }

    void play(int game);
    BatchResult take() { return std::move(m_result); }

private:
    int choose(const UrqReport &report, Mulberry32 &random, qsizetype pool);
    quint64 seen(int line) const
    {
        if (line < 0)
            return 0;
        return m_counts[size_t(line)] + (m_learned ? (*m_learned)[size_t(line)] : 0);
    }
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
    const std::vector<quint64> *m_learned; // guided: counts of the rounds before
    UrqEngine m_engine;
    std::vector<quint32> m_counts; // the lines of the game being played
    std::vector<double> m_weights; // guided: of the choices offered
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
                = m_inputs.isEmpty()
                      ? QStringLiteral("1")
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
            fault.kind = kindOf(report.fault);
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
    }
    m_result.steps += choices;
    ++m_result.games;
    for (size_t i = 0; i < m_counts.size(); ++i)
        m_result.lineCounts[i] += m_counts[i];
}

int BatchPlayer::choose(const UrqReport &report, Mulberry32 &random, qsizetype pool)
{
    if (!m_options.guided)
        return int(random.next() * double(pool));
    // Guided: each choice drawn with the weight 1 / (1 + n)², n being how often
    // the games saw the label it leads to; a location whose `goto`s and `proc`s
    // open onto a place seen less counts halfway towards that place. What was
    // never seen is all but sure to be chosen, a corridor of buttons is walked
    // to its end, and where every way is seen alike (a maze whose buttons all
    // lead to a few labels) the walk stays as random as a uniform one.
    const qsizetype buttons = report.buttons.size();
    const qsizetype offered = buttons + report.links.size();
    m_weights.resize(size_t(pool));
    double sum = 0;
    for (qsizetype i = 0; i < pool; ++i) {
        int line;
        if (i < buttons)
            line = targetLine(m_script, m_engine.buttonTarget(int(i)));
        else if (i < offered)
            line = targetLine(m_script, m_engine.linkTarget(int(i - buttons)));
        else
            line = m_script.labelLine(QuestScript::labelKey(report.uses[i - offered].label));
        double seenTimes = double(seen(line));
        if (line >= 0) {
            for (int next : m_shape.jumps[size_t(line)])
                seenTimes = std::min(seenTimes, (double(seen(line)) + double(seen(next))) / 2);
        }
        const double weight = 1.0 / ((1.0 + seenTimes) * (1.0 + seenTimes));
        m_weights[size_t(i)] = weight;
        sum += weight;
    }
    double draw = random.next() * sum;
    for (qsizetype i = 0; i < pool; ++i) {
        draw -= m_weights[size_t(i)];
        if (draw < 0)
            return int(i);
    }
    return int(pool - 1);
}

QString locationOf(const QuestScript &script, int sourceLine)
{
    const int label = script.labelLineAtSource(sourceLine);
    return label < 0 ? QString() : script.labelNameOf(label);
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
    const QuestShape shape(script);
    const QStringList inputs = options.inputs.isEmpty() ? defaultInputs() : options.inputs;
    const int runs = std::max(options.runs, 0);
    const int batches = (runs + kBatchGames - 1) / kBatchGames;
    const int jobs = std::max(1, options.jobs > 0 ? options.jobs : QThread::idealThreadCount());
    const int roundBatches = options.guided ? kGuidedRoundBatches : kUniformRoundBatches;

    BatchResult total;
    total.lineCounts.assign(size_t(script.lineCount()), 0);
    bool cancelled = false;
    for (int first = 0; first < batches && !cancelled; first += roundBatches) {
        const int count = std::min(roundBatches, batches - first);
        std::vector<BatchResult> results(static_cast<size_t>(count));
        std::atomic<int> next{0};
        std::atomic<bool> stop{false};
        const std::vector<quint64> learned = total.lineCounts;
        auto work = [&] {
            for (;;) {
                const int b = next.fetch_add(1);
                if (b >= count)
                    return;
                BatchPlayer player(script,
                                   options,
                                   inputs,
                                   shape,
                                   options.guided ? &learned : nullptr);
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
                results[size_t(b)] = player.take();
            }
        };
        const int threads = std::min(jobs, count);
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
        for (std::thread &thread : pool)
            thread.join();
        for (BatchResult &result : results)
            total.merge(std::move(result));
        cancelled = stop;
    }

    Report report;
    report.cancelled = cancelled;
    report.games = total.games;
    report.steps = total.steps;
    report.stoppedGames = total.stopped;
    for (int line : shape.labelLines)
        report.labels.append(LabelCoverage{script.labelNameOf(line),
                                           script.sourceLine(line),
                                           total.lineCounts[size_t(line)]});
    for (size_t i = 0; i < shape.isCommand.size(); ++i) {
        if (!shape.isCommand[i])
            continue;
        ++report.commandLines;
        if (total.lineCounts[i] > 0)
            ++report.executedLines;
    }
    for (const auto &[key, games] : total.endings)
        report.endings.append(Ending{key.second, key.first, locationOf(script, key.first), games});
    for (auto &[key, found] : total.faults) {
        Fault fault = std::move(found.fault);
        fault.location = locationOf(script, fault.line);
        fault.confirmed = confirm(script, options, fault);
        report.faults.append(std::move(fault));
    }
    std::stable_sort(report.faults.begin(), report.faults.end(), [](const Fault &a, const Fault &b) {
        return a.line < b.line;
    });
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

QString kindText(Fault::Kind kind)
{
    return QString::fromUtf16(kKinds[int(kind)].first);
}

QString kindKey(Fault::Kind kind)
{
    return QString::fromLatin1(kKinds[int(kind)].second);
}

} // namespace RandomTest
