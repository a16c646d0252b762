#include "player/HeadlessPlayer.h"

#include "player/Mulberry32.h"
#include "player/Transcript.h"
#include "player/UrqEngine.h"
#include "urq/UrqText.h"

bool HeadlessPlayer::validChoice(const QString &token)
{
    QStringView digits = token;
    if (token.startsWith(u'L') || token.startsWith(u'U'))
        digits = digits.mid(1);
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    for (QChar c : digits) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return digits.toInt() >= 1;
}

HeadlessPlayer::Outcome HeadlessPlayer::play(const QuestScript &script,
                                             const Options &options,
                                             const std::function<void(const QString &)> &emit)
{
    UrqEngine engine(script, options.engine);
    Mulberry32 walk(options.engine.seed);
    qsizetype nextChoice = 0;
    int walked = 0;
    qsizetype nextInput = 0;
    QStringList lines;
    auto flush = [&] {
        for (const QString &line : std::as_const(lines))
            emit(line);
        lines.clear();
    };

    int waits = 0;
    for (;;) {
        engine.advance();
        const UrqReport &report = engine.report();
        Transcript::appendChanges(report, lines);
        const bool waiting = report.stop == UrqReport::Stop::Pause
                             || report.stop == UrqReport::Stop::Input
                             || report.stop == UrqReport::Stop::AnyKey;
        if (waiting && ++waits > options.maxWaits) {
            lines.append(Transcript::line(
                QStringLiteral("ERROR"),
                QStringLiteral("endless loop: %1 pauses, inputs and keys without a choice")
                    .arg(options.maxWaits)));
            lines.append(QStringLiteral("END"));
            flush();
            return Outcome::Error;
        }
        switch (report.stop) {
        case UrqReport::Stop::Pause:
            lines.append(
                Transcript::line(QStringLiteral("PAUSE"), UrqText::numberToString(report.pauseMs)));
            flush();
            engine.finishPause();
            continue;
        case UrqReport::Stop::Input: {
            const QString answer = nextInput < options.inputs.size() ? options.inputs[nextInput++]
                                                                     : QStringLiteral("1");
            const QString name = report.variable.isEmpty() ? QStringLiteral("-") : report.variable;
            lines.append(Transcript::line(QStringLiteral("INPUT"), name + u' ' + answer));
            flush();
            engine.answerInput(answer);
            continue;
        }
        case UrqReport::Stop::AnyKey: {
            const QString name = report.variable.isEmpty() ? QStringLiteral("-") : report.variable;
            lines.append(QStringLiteral("ANYKEY %1 %2").arg(name).arg(options.key));
            flush();
            engine.answerKey(options.key);
            continue;
        }
        case UrqReport::Stop::Quit:
            lines.append(QStringLiteral("QUIT"));
            lines.append(QStringLiteral("END"));
            flush();
            return Outcome::Quit;
        case UrqReport::Stop::Error:
            lines.append(Transcript::line(
                QStringLiteral("ERROR"),
                QStringLiteral("%1 (line %2)").arg(report.error).arg(report.errorLine)));
            lines.append(QStringLiteral("END"));
            flush();
            return Outcome::Error;
        case UrqReport::Stop::Choice:
            break;
        }

        Transcript::appendChoices(report, options.listUses, lines);
        const qsizetype buttons = report.buttons.size();
        const qsizetype links = report.links.size();
        const qsizetype uses = options.listUses ? report.uses.size() : 0;
        const qsizetype pool = buttons + links + uses;
        if (pool == 0) {
            lines.append(QStringLiteral("END"));
            flush();
            return Outcome::End;
        }
        QString token;
        if (options.walk >= 0) {
            if (walked >= options.walk) {
                lines.append(QStringLiteral("STOP"));
                flush();
                return Outcome::Stop;
            }
            ++walked;
            const qsizetype pick = qsizetype(walk.next() * double(pool));
            if (pick < buttons)
                token = QString::number(pick + 1);
            else if (pick < buttons + links)
                token = QStringLiteral("L%1").arg(pick - buttons + 1);
            else
                token = QStringLiteral("U%1").arg(pick - buttons - links + 1);
        } else {
            if (!options.choices || nextChoice >= options.choices->size()) {
                lines.append(QStringLiteral("STOP"));
                flush();
                return Outcome::Stop;
            }
            token = options.choices->at(nextChoice++);
        }
        lines.append(QStringLiteral("CHOOSE ") + token);
        waits = 0;

        bool taken = false;
        if (validChoice(token)) {
            if (token.startsWith(u'L'))
                taken = engine.clickLink(token.mid(1).toInt() - 1);
            else if (token.startsWith(u'U'))
                taken = options.listUses && engine.useAction(token.mid(1).toInt() - 1);
            else
                taken = engine.clickButton(token.toInt() - 1);
        }
        if (!taken) {
            lines.append(QStringLiteral("ERROR no choice %1 on screen").arg(token));
            lines.append(QStringLiteral("END"));
            flush();
            return Outcome::Error;
        }
        flush();
    }
}

QStringList
HeadlessPlayer::transcript(const QuestScript &script, const Options &options, Outcome *outcome)
{
    QStringList lines;
    const Outcome result
        = play(script, options, [&lines](const QString &line) { lines.append(line); });
    if (outcome)
        *outcome = result;
    return lines;
}
