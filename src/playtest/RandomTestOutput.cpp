#include "playtest/RandomTestOutput.h"

#include <QFileInfo>
#include <QJsonArray>

namespace RandomTestOutput {

using namespace RandomTest;

QString shellQuoted(const QString &word)
{
    static const QString safe = QStringLiteral("+-./:=@_,%");
    bool plain = !word.isEmpty();
    for (QChar c : word) {
        if (!(c.isLetterOrNumber() || safe.contains(c))) {
            plain = false;
            break;
        }
    }
    if (plain)
        return word;
    QString quoted = word;
    quoted.replace(u'\'', QLatin1String("'\\''"));
    return u'\'' + quoted + u'\'';
}

QStringList playArguments(const Reproducer &reproducer, const PlaySettings &settings)
{
    QStringList args{
        settings.questPath, QStringLiteral("--seed"), QString::number(reproducer.seed)};
    const QStringList choices = reproducer.choices();
    if (!choices.isEmpty())
        args << QStringLiteral("--choices") << choices.join(u',');
    const QStringList inputs = reproducer.inputs();
    // One form for every answer: `--inputs=` takes an answer that starts
    // with "--" or is empty as it stands.
    if (!inputs.isEmpty())
        args << QStringLiteral("--inputs=") + inputs.join(u',');
    for (const Move &move : reproducer.moves) {
        if (move.kind == Move::Kind::Key) {
            if (move.value != QLatin1String("13"))
                args << QStringLiteral("--key") << move.value;
            break;
        }
    }
    if (!settings.mode.isEmpty())
        args << QStringLiteral("--mode") << settings.mode;
    if (!settings.encoding.isEmpty())
        args << QStringLiteral("--encoding") << settings.encoding;
    if (settings.maxLines > 0)
        args << QStringLiteral("--max-lines") << QString::number(settings.maxLines);
    if (settings.wholeGame)
        args << QStringLiteral("--game");
    return args;
}

QString playCommand(const Reproducer &reproducer, const PlaySettings &settings)
{
    QStringList words{QStringLiteral("tarvel-cli"), QStringLiteral("play")};
    for (const QString &arg : playArguments(reproducer, settings))
        words.append(shellQuoted(arg));
    return words.join(u' ');
}

namespace {

// "строка 12", or "_intro.qst:12" in a game of several files.
QString lineText(int line, const PlaySettings &settings)
{
    if (settings.files && settings.files->isSeveral()) {
        const JoinedQuest::Place place = settings.files->place(line);
        return QStringLiteral("%1:%2").arg(QFileInfo(place.file).fileName()).arg(place.line);
    }
    return QStringLiteral("строка %1").arg(line);
}

// Names a line of the game in JSON: "line", and "file" in a game of several
// files (the line then being that file's).
void putLine(QJsonObject &object, int line, const PlaySettings &settings)
{
    if (!settings.files || !settings.files->isSeveral())
        return;
    const JoinedQuest::Place place = settings.files->place(line);
    object.insert(QStringLiteral("file"), QFileInfo(place.file).fileName());
    object.insert(QStringLiteral("line"), place.line);
}

} // namespace

QString faultLine(const Fault &fault, const PlaySettings &settings)
{
    QString where = lineText(fault.line, settings);
    if (!fault.location.isEmpty())
        where += QStringLiteral(", локация «%1»").arg(fault.location);
    return where + QStringLiteral(": ") + fault.message;
}

QString walkText(const Fault &fault, const PlaySettings &settings)
{
    const Reproducer &r = fault.shortest;
    QStringList lines{
        QStringLiteral("# Случайный прогон %1 (tarvel-cli randomtest): кратчайший путь к ошибке")
            .arg(r.game + 1),
        QStringLiteral("# %1: %2").arg(kindText(fault.kind), faultLine(fault, settings)),
    };
    if (!settings.mode.isEmpty())
        lines.append(QStringLiteral("mode ") + settings.mode);
    if (!settings.encoding.isEmpty())
        lines.append(QStringLiteral("encoding ") + settings.encoding);
    lines.append(QStringLiteral("seed %1").arg(r.seed));
    for (const Move &move : r.moves) {
        switch (move.kind) {
        case Move::Kind::Choose:
            if (move.value.startsWith(u'U'))
                lines.append(QStringLiteral("use ") + move.caption);
            else if (move.value.startsWith(u'L'))
                lines.append(QStringLiteral("choose ") + move.value);
            else
                lines.append(QStringLiteral("choose #") + move.value);
            break;
        case Move::Kind::Input:
            lines.append(move.value.isEmpty() ? QStringLiteral("input")
                                              : QStringLiteral("input ") + move.value);
            break;
        case Move::Kind::Key:
            lines.append(QStringLiteral("key ") + move.value);
            break;
        }
    }
    lines.append(
        QStringLiteral("# здесь игра встречает ошибку: %1").arg(faultLine(fault, settings)));
    lines.append(QStringLiteral("# то же без окна: %1").arg(playCommand(r, settings)));
    return lines.join(u'\n') + u'\n';
}

QString walkFileName(const Fault &fault, int number)
{
    return QStringLiteral("%1-%2-line%3.walk")
        .arg(number, 2, 10, QLatin1Char('0'))
        .arg(kindKey(fault.kind))
        .arg(fault.line);
}

QStringList text(const Report &report, const Options &options, const PlaySettings &settings)
{
    QStringList out;
    out.append(QStringLiteral("Случайные прогоны %1: игр %2 по %3 шагов, затравка %4, %5")
                   .arg(QFileInfo(settings.questPath).fileName())
                   .arg(report.games)
                   .arg(options.steps)
                   .arg(options.seed)
                   .arg(options.guided ? QStringLiteral("с подсказкой (--guided)")
                                       : QStringLiteral("выбор наугад")));
    out.append(QStringLiteral("Сделано выборов: %1; игр, исчерпавших шаги: %2")
                   .arg(report.steps)
                   .arg(report.stoppedGames));
    if (report.cancelled)
        out.append(QStringLiteral("Прервано: сыграны не все игры"));
    out.append(QString());

    const QList<LabelCoverage> unreached = report.unreachedLabels();
    out.append(QStringLiteral("Метки: пройдено %1 из %2")
                   .arg(report.enteredLabels())
                   .arg(report.labels.size()));
    if (!unreached.isEmpty()) {
        out.append(QStringLiteral("Ни разу не пройдены:"));
        for (const LabelCoverage &label : unreached)
            out.append(QStringLiteral("  %1: %2").arg(lineText(label.line, settings), label.name));
    }
    out.append(QStringLiteral("Строки с командами: выполнено %1 из %2")
                   .arg(report.executedLines)
                   .arg(report.commandLines));
    out.append(QString());

    out.append(QStringLiteral("Концовки: %1").arg(report.endings.size()));
    for (const Ending &ending : report.endings)
        out.append(
            QStringLiteral("  %1, локация «%2»: %3 - игр: %4")
                .arg(lineText(ending.line, settings),
                     ending.location,
                     ending.quit ? QStringLiteral("quit") : QStringLiteral("выбирать нечего"))
                .arg(ending.games));
    out.append(QString());

    out.append(QStringLiteral("Ошибки: %1").arg(report.faults.size()));
    for (const Fault &fault : report.faults) {
        out.append(
            QStringLiteral("  %1 - %2").arg(kindText(fault.kind), faultLine(fault, settings)));
        out.append(
            QStringLiteral("    игр: %1; кратчайший путь: выборов %2, игра %3%4")
                .arg(fault.games)
                .arg(fault.shortest.choices().size())
                .arg(fault.shortest.game + 1)
                .arg(fault.confirmed ? QString() : QStringLiteral(" (повтор не подтвердился)")));
        out.append(QStringLiteral("    ") + playCommand(fault.shortest, settings));
    }
    return out;
}

QJsonObject json(const Report &report, const Options &options, const PlaySettings &settings)
{
    QJsonArray unreached;
    for (const LabelCoverage &label : report.unreachedLabels()) {
        QJsonObject entry{{QStringLiteral("label"), label.name},
                          {QStringLiteral("line"), label.line}};
        putLine(entry, label.line, settings);
        unreached.append(entry);
    }
    QJsonArray endings;
    for (const Ending &ending : report.endings) {
        QJsonObject entry{
            {QStringLiteral("line"), ending.line},
            {QStringLiteral("location"), ending.location},
            {QStringLiteral("kind"), ending.quit ? QStringLiteral("quit") : QStringLiteral("end")},
            {QStringLiteral("games"), ending.games},
        };
        putLine(entry, ending.line, settings);
        endings.append(entry);
    }
    QJsonArray faults;
    for (const Fault &fault : report.faults) {
        QJsonArray moves;
        for (const Move &move : fault.shortest.moves) {
            static const char *kinds[] = {"choose", "input", "key"};
            QJsonObject m{{QStringLiteral("kind"), QLatin1String(kinds[int(move.kind)])},
                          {QStringLiteral("value"), move.value}};
            if (move.kind == Move::Kind::Choose)
                m.insert(QStringLiteral("caption"), move.caption);
            moves.append(m);
        }
        QJsonObject f{
            {QStringLiteral("kind"), kindKey(fault.kind)},
            {QStringLiteral("line"), fault.line},
            {QStringLiteral("location"), fault.location},
            {QStringLiteral("message"), fault.message},
            {QStringLiteral("games"), fault.games},
            {QStringLiteral("game"), fault.shortest.game + 1},
            {QStringLiteral("seed"), QString::number(fault.shortest.seed)},
            {QStringLiteral("choices"), QJsonArray::fromStringList(fault.shortest.choices())},
            {QStringLiteral("inputs"), QJsonArray::fromStringList(fault.shortest.inputs())},
            {QStringLiteral("moves"), moves},
            {QStringLiteral("confirmed"), fault.confirmed},
            {QStringLiteral("play"), playCommand(fault.shortest, settings)},
            {QStringLiteral("play_arguments"),
             QJsonArray::fromStringList(QStringList{QStringLiteral("play")}
                                        + playArguments(fault.shortest, settings))},
        };
        if (fault.kind == Fault::Kind::MissingLabel)
            f.insert(QStringLiteral("label"), fault.missingLabel);
        putLine(f, fault.line, settings);
        faults.append(f);
    }
    return QJsonObject{
        {QStringLiteral("quest"), settings.questPath},
        {QStringLiteral("runs"), options.runs},
        {QStringLiteral("steps"), options.steps},
        {QStringLiteral("seed"), QString::number(options.seed)},
        {QStringLiteral("guided"), options.guided},
        {QStringLiteral("games"), report.games},
        {QStringLiteral("choices_made"), double(report.steps)},
        {QStringLiteral("games_out_of_steps"), report.stoppedGames},
        {QStringLiteral("cancelled"), report.cancelled},
        {QStringLiteral("labels"),
         QJsonObject{{QStringLiteral("entered"), report.enteredLabels()},
                     {QStringLiteral("total"), int(report.labels.size())},
                     {QStringLiteral("never_entered"), unreached}}},
        {QStringLiteral("lines"),
         QJsonObject{{QStringLiteral("executed"), report.executedLines},
                     {QStringLiteral("total"), report.commandLines}}},
        {QStringLiteral("endings"), endings},
        {QStringLiteral("faults"), faults},
    };
}

QString coverageText(const RandomTest::Report &report)
{
    QString out;
    for (const RandomTest::LineGames &line : report.lineGames)
        out += QStringLiteral("%1 %2\n").arg(line.line).arg(line.games);
    return out;
}

} // namespace RandomTestOutput
