#include "playtest/ExploreOutput.h"

#include <QJsonArray>

namespace ExploreOutput {

namespace {

using Move = RandomTest::Move;

QString locationText(const QString &location)
{
    return location.isEmpty() ? QStringLiteral("до первой метки")
                              : QStringLiteral("локация «%1»").arg(location);
}

QString seedText(const Explore::Path &path)
{
    if (path.seed == 0)
        return QStringLiteral("затравка не найдена: путь зависит от случая");
    QString text = QStringLiteral("затравка %1").arg(path.seed);
    if (!path.replays)
        text += QStringLiteral(", повтор прохождением не сошёлся");
    return text;
}

QJsonObject pathJson(const Explore::Path &path)
{
    QJsonArray moves;
    for (const Move &move : path.moves) {
        QJsonObject m;
        switch (move.kind) {
        case Move::Kind::Choose:
            m[QStringLiteral("choose")] = move.value;
            m[QStringLiteral("caption")] = move.caption;
            break;
        case Move::Kind::Input:
            m[QStringLiteral("input")] = move.value;
            break;
        case Move::Kind::Key:
            m[QStringLiteral("key")] = move.value.toInt();
            break;
        }
        moves.append(m);
    }
    QJsonObject o;
    o[QStringLiteral("moves")] = moves;
    o[QStringLiteral("draws")] = int(path.draws.size());
    o[QStringLiteral("seed")] = path.seed;
    o[QStringLiteral("replays")] = path.replays;
    return o;
}

QString faultText(const Explore::Fault &fault)
{
    return QStringLiteral("строка %1, %2: %3")
        .arg(fault.line)
        .arg(locationText(fault.location), fault.message);
}

} // namespace

QString pathText(const Explore::Path &path)
{
    if (path.moves.isEmpty())
        return QStringLiteral("(начало)");
    QStringList parts;
    for (const Move &move : path.moves) {
        switch (move.kind) {
        case Move::Kind::Choose:
            parts.append(move.value);
            break;
        case Move::Kind::Input:
            parts.append(QStringLiteral("ввод «%1»").arg(move.value));
            break;
        case Move::Kind::Key:
            parts.append(QStringLiteral("клавиша ") + move.value);
            break;
        }
    }
    return parts.join(QStringLiteral(", "));
}

QString provedText(const Explore::Report &report)
{
    return report.complete ? QStringLiteral("доказано: ни один путь не ведёт") : QString();
}

QString incompleteText(const Explore::Report &report)
{
    QStringList why;
    if (report.stateLimit)
        why.append(QStringLiteral("достигнут предел состояний"));
    if (report.timeLimit)
        why.append(QStringLiteral("вышло время"));
    if (report.memoryLimit)
        why.append(QStringLiteral("не хватило памяти"));
    if (report.cancelled)
        why.append(QStringLiteral("прервано"));
    if (report.chanceSampled)
        why.append(QStringLiteral("случайные числа взяты выборочно"));
    return why.join(QStringLiteral("; "));
}

QStringList text(const Explore::Report &report, const Explore::Options &options)
{
    QStringList out;
    out.append(QStringLiteral("Все пути: %1 состояний, %2 переходов, %3 с")
                   .arg(report.states)
                   .arg(report.transitions)
                   .arg(report.seconds, 0, 'f', 2));
    if (report.complete)
        out.append(QStringLiteral("Поиск полный: пройдены все состояния игры."));
    else
        out.append(QStringLiteral("Поиск неполный: %1%2.")
                       .arg(incompleteText(report),
                            report.stateLimit
                                ? QStringLiteral(" (--max-states %1)").arg(options.maxStates)
                                : QString()));

    const QList<Explore::Label> &labels = report.labels;
    out.append(QStringLiteral("Метки: достигнуто %1 из %2")
                   .arg(report.reachedLabels())
                   .arg(labels.size()));
    if (report.reachedLabels() < labels.size()) {
        out.append(report.complete ? QStringLiteral("Не достигнуты (%1):").arg(provedText(report))
                                   : QStringLiteral("Не достигнуты этим поиском:"));
        for (const Explore::Label &label : labels) {
            if (!label.reached)
                out.append(QStringLiteral("  строка %1: %2").arg(label.line).arg(label.name));
        }
    }
    out.append(QStringLiteral("Строки с командами: выполнялось %1 из %2")
                   .arg(report.commandLines - report.unexecutedLines.size())
                   .arg(report.commandLines));
    if (!report.unexecutedLines.isEmpty()) {
        QStringList numbers;
        for (int line : report.unexecutedLines)
            numbers.append(QString::number(line));
        out.append(QStringLiteral("Ни разу не выполнялись строки: ") + numbers.join(u", "));
    }
    if (!report.branches.isEmpty()) {
        out.append(QStringLiteral("Условия, одна сторона которых не выполнялась ни разу:"));
        for (const Explore::Branch &branch : report.branches)
            out.append(QStringLiteral("  строка %1: %2")
                           .arg(branch.line)
                           .arg(branch.thenTaken
                                    ? QStringLiteral("условие ни разу не было ложно")
                                    : QStringLiteral("условие ни разу не было истинно")));
    }
    out.append(QStringLiteral("Концовки: %1").arg(report.endings.size()));
    for (const Explore::Ending &ending : report.endings)
        out.append(QStringLiteral("  строка %1, %2: %3; путь: %4 (%5)")
                       .arg(ending.line)
                       .arg(locationText(ending.location),
                            ending.quit ? QStringLiteral("quit") : QStringLiteral("нечего выбрать"),
                            pathText(ending.path),
                            seedText(ending.path)));
    out.append(QStringLiteral("Ловушки (дальше выбирать можно, закончить нельзя): %1")
                   .arg(report.traps.size()));
    for (const Explore::Trap &trap : report.traps) {
        const QString way = trap.choice.isEmpty()
                                ? QStringLiteral("с начала игры")
                                : QStringLiteral("выбор «%1» (%2)")
                                      .arg(trap.choice, locationText(trap.fromLocation));
        out.append(QStringLiteral("  строка %1, %2: вход - %3; состояний %4; путь: %5 (%6)")
                       .arg(trap.line)
                       .arg(locationText(trap.location), way)
                       .arg(trap.states)
                       .arg(pathText(trap.path), seedText(trap.path)));
    }
    out.append(QStringLiteral("Ошибки: %1").arg(report.faults.size()));
    for (const Explore::Fault &fault : report.faults)
        out.append(QStringLiteral("  %1 (%2); путь: %3 (%4)")
                       .arg(faultText(fault),
                            RandomTest::kindText(fault.kind),
                            pathText(fault.path),
                            seedText(fault.path)));
    return out;
}

QJsonObject json(const Explore::Report &report)
{
    QJsonObject o;
    o[QStringLiteral("complete")] = report.complete;
    o[QStringLiteral("stateLimit")] = report.stateLimit;
    o[QStringLiteral("timeLimit")] = report.timeLimit;
    o[QStringLiteral("memoryLimit")] = report.memoryLimit;
    o[QStringLiteral("chanceSampled")] = report.chanceSampled;
    o[QStringLiteral("states")] = report.states;
    o[QStringLiteral("transitions")] = report.transitions;
    o[QStringLiteral("seconds")] = report.seconds;
    QJsonArray labels;
    for (const Explore::Label &label : report.labels) {
        QJsonObject l;
        l[QStringLiteral("name")] = label.name;
        l[QStringLiteral("line")] = label.line;
        l[QStringLiteral("reached")] = label.reached;
        if (!label.reached && report.complete)
            l[QStringLiteral("proved")] = true;
        labels.append(l);
    }
    o[QStringLiteral("labels")] = labels;
    o[QStringLiteral("commandLines")] = report.commandLines;
    QJsonArray unexecuted;
    for (int line : report.unexecutedLines)
        unexecuted.append(line);
    o[QStringLiteral("unexecutedLines")] = unexecuted;
    QJsonArray branches;
    for (const Explore::Branch &branch : report.branches) {
        QJsonObject b;
        b[QStringLiteral("line")] = branch.line;
        b[QStringLiteral("thenTaken")] = branch.thenTaken;
        b[QStringLiteral("elseTaken")] = branch.elseTaken;
        branches.append(b);
    }
    o[QStringLiteral("branches")] = branches;
    QJsonArray endings;
    for (const Explore::Ending &ending : report.endings) {
        QJsonObject e;
        e[QStringLiteral("line")] = ending.line;
        e[QStringLiteral("location")] = ending.location;
        e[QStringLiteral("quit")] = ending.quit;
        e[QStringLiteral("states")] = ending.states;
        e[QStringLiteral("path")] = pathJson(ending.path);
        endings.append(e);
    }
    o[QStringLiteral("endings")] = endings;
    QJsonArray traps;
    for (const Explore::Trap &trap : report.traps) {
        QJsonObject t;
        t[QStringLiteral("line")] = trap.line;
        t[QStringLiteral("location")] = trap.location;
        t[QStringLiteral("states")] = trap.states;
        t[QStringLiteral("choice")] = trap.choice;
        t[QStringLiteral("from")] = trap.fromLocation;
        t[QStringLiteral("path")] = pathJson(trap.path);
        traps.append(t);
    }
    o[QStringLiteral("traps")] = traps;
    QJsonArray faults;
    for (const Explore::Fault &fault : report.faults) {
        QJsonObject f;
        f[QStringLiteral("kind")] = RandomTest::kindKey(fault.kind);
        f[QStringLiteral("line")] = fault.line;
        f[QStringLiteral("location")] = fault.location;
        f[QStringLiteral("message")] = fault.message;
        f[QStringLiteral("states")] = fault.states;
        f[QStringLiteral("path")] = pathJson(fault.path);
        faults.append(f);
    }
    o[QStringLiteral("faults")] = faults;
    return o;
}

QList<WalkFile> walks(const Explore::Report &report, const WalkSettings &settings)
{
    QList<WalkFile> files;
    auto add = [&](const Explore::Path &path,
                   const QString &what,
                   int line,
                   const QString &comment,
                   bool expectEnd) {
        if (path.seed == 0)
            return;
        Walkthrough walk = Explore::walkOf(path, path.seed);
        if (!settings.mode.isEmpty())
            walk.mode = UrqDialect::fromName(settings.mode);
        if (!settings.encoding.isEmpty())
            walk.encoding = Walkthrough::encodingFromName(settings.encoding);
        if (expectEnd)
            walk.steps.append(WalkStep{WalkStep::Kind::ExpectEnd, QString(), 0, 0});
        const QString text
            = QStringLiteral("# Все пути (tarvel-cli explore): %1\n").arg(comment) + walk.toText();
        files.append(WalkFile{QStringLiteral("%1-%2-line%3.walk")
                                  .arg(files.size() + 1, 2, 10, QLatin1Char('0'))
                                  .arg(what)
                                  .arg(line),
                              text});
    };
    for (const Explore::Ending &ending : report.endings)
        add(ending.path,
            QStringLiteral("ending"),
            ending.line,
            QStringLiteral("кратчайший путь к концовке, строка %1, %2")
                .arg(ending.line)
                .arg(locationText(ending.location)),
            true);
    for (const Explore::Trap &trap : report.traps)
        add(trap.path,
            QStringLiteral("trap"),
            trap.line,
            QStringLiteral("кратчайший путь в ловушку, строка %1, %2: отсюда не закончить игру")
                .arg(trap.line)
                .arg(locationText(trap.location)),
            false);
    for (const Explore::Fault &fault : report.faults)
        add(fault.path,
            RandomTest::kindKey(fault.kind),
            fault.line,
            QStringLiteral("кратчайший путь к ошибке: ") + faultText(fault),
            false);
    return files;
}

} // namespace ExploreOutput
