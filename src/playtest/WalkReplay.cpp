#include "playtest/WalkReplay.h"

#include "core/Text.h"
#include "urq/UrqText.h"

namespace {

constexpr int kMaxWaits = 10000; // pauses and keys between two choices
constexpr qsizetype kShownChars = 200;

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Shown text, cut for a message.
QString shown(const QStringList &lines)
{
    QString text = lines.join(QLatin1String(" / ")).simplified();
    if (text.size() > kShownChars)
        text = text.left(kShownChars) + QStringLiteral("...");
    return quoted(text);
}

} // namespace

WalkReplay::WalkReplay(UrqEngine &engine)
    : m_engine(engine)
{}

QString WalkReplay::plainCaption(const QString &caption)
{
    return UrqText::htmlToPlainText(caption).trimmed();
}

WalkStep WalkReplay::choiceStep(const UrqReport &report, bool link, int index)
{
    const QStringList &own = link ? report.links : report.buttons;
    const QString caption = plainCaption(own.value(index));
    int same = 0;
    for (const QStringList *list : {&report.buttons, &report.links}) {
        for (const QString &other : *list)
            same += plainCaption(other) == caption ? 1 : 0;
    }
    const std::optional<WalkStep> byCaption
        = Walkthrough::parseStep(QStringLiteral("choose ") + caption);
    if (same == 1 && byCaption && byCaption->kind == WalkStep::Kind::Choose
        && byCaption->argument == caption)
        return *byCaption;
    WalkStep step;
    step.kind = link ? WalkStep::Kind::ChooseLink : WalkStep::Kind::ChooseButton;
    step.number = index + 1;
    return step;
}

void WalkReplay::settle()
{
    int waits = 0;
    while (m_engine.isRunning()) {
        m_engine.advance();
        const UrqReport &report = m_engine.report();
        for (const QString &line : report.textLines)
            m_text.append(UrqText::htmlToPlainText(line));
        if (report.stop == UrqReport::Stop::Pause && ++waits <= kMaxWaits)
            m_engine.finishPause();
    }
}

QString WalkReplay::offeredText() const
{
    const UrqReport &report = m_engine.report();
    auto list = [](const QStringList &captions) {
        QStringList quotedCaptions;
        for (const QString &caption : captions)
            quotedCaptions.append(quoted(plainCaption(caption)));
        return quotedCaptions.join(QLatin1String(", "));
    };
    QStringList parts;
    if (!report.buttons.isEmpty())
        parts.append(QStringLiteral("кнопки ") + list(report.buttons));
    if (!report.links.isEmpty())
        parts.append(QStringLiteral("ссылки ") + list(report.links));
    if (parts.isEmpty())
        return QStringLiteral("ни кнопок, ни ссылок");
    return parts.join(QLatin1String("; "));
}

QString WalkReplay::notAtChoice() const
{
    const UrqReport &report = m_engine.report();
    switch (report.stop) {
    case UrqReport::Stop::Choice:
        return QString();
    case UrqReport::Stop::Input:
        return QStringLiteral("игра ждёт ответа на input");
    case UrqReport::Stop::AnyKey:
        return QStringLiteral("игра ждёт клавишу (anykey)");
    case UrqReport::Stop::Pause:
        return QStringLiteral("игра стоит на паузе");
    case UrqReport::Stop::Quit:
        return QStringLiteral("игра окончена (quit)");
    case UrqReport::Stop::Error:
        return QStringLiteral("игра остановилась на ошибке: %1 (строка %2)")
            .arg(report.error)
            .arg(report.errorLine);
    }
    return QString();
}

bool WalkReplay::keyComes(const QList<WalkStep> &steps, qsizetype index)
{
    for (qsizetype i = index; i < steps.size(); ++i) {
        if (steps[i].isAction() && steps[i].kind != WalkStep::Kind::Set)
            return steps[i].kind == WalkStep::Kind::Key;
    }
    return false;
}

void WalkReplay::clickedChoice()
{
    m_text.clear();
}

bool WalkReplay::apply(const WalkStep &step, QString *failure, bool keyComes)
{
    settle();
    // The state the author set, wherever the game waits.
    if (step.kind == WalkStep::Kind::Set) {
        const qsizetype eq = step.argument.indexOf(u'=');
        m_engine.setByAuthor(step.argument.left(eq), step.argument.mid(eq + 1));
        return true;
    }
    const UrqReport &report = m_engine.report();
    // An `anykey` the walk does not answer with `key` is a press of Enter.
    for (int i = 0; step.kind != WalkStep::Kind::Key && !keyComes && i < kMaxWaits
                    && report.stop == UrqReport::Stop::AnyKey;
         ++i) {
        m_engine.answerKey(13);
        settle();
    }
    switch (step.kind) {
    case WalkStep::Kind::Choose:
    case WalkStep::Kind::ChooseButton:
    case WalkStep::Kind::ChooseLink:
    case WalkStep::Kind::Use:
        return choose(step, failure);
    case WalkStep::Kind::Input:
        if (report.stop != UrqReport::Stop::Input) {
            const QString why = notAtChoice();
            *failure = QStringLiteral("прохождение отвечает на input %1, а %2")
                           .arg(quoted(step.argument),
                                why.isEmpty() ? QStringLiteral("игра ждёт выбора: ") + offeredText()
                                              : why);
            return false;
        }
        m_engine.answerInput(step.argument);
        return true;
    case WalkStep::Kind::Key:
        if (report.stop != UrqReport::Stop::AnyKey) {
            const QString why = notAtChoice();
            *failure = QStringLiteral("прохождение нажимает клавишу %1, а %2")
                           .arg(step.number)
                           .arg(why.isEmpty() ? QStringLiteral("игра ждёт выбора: ") + offeredText()
                                              : why);
            return false;
        }
        m_engine.answerKey(step.number);
        return true;
    default:
        return expect(step, failure);
    }
}

bool WalkReplay::choose(const WalkStep &step, QString *failure)
{
    const QString what
        = step.kind == WalkStep::Kind::Use ? QStringLiteral("действие ") : QStringLiteral("выбор ");
    const QString why = notAtChoice();
    if (!why.isEmpty()) {
        *failure = QStringLiteral("прохождение делает %1%2, а %3")
                       .arg(what, quoted(step.text().section(u' ', 1)), why);
        return false;
    }
    const UrqReport &report = m_engine.report();
    bool taken = false;
    switch (step.kind) {
    case WalkStep::Kind::ChooseButton:
        if (step.number > report.buttons.size()) {
            *failure = QStringLiteral("нет кнопки #%1, на экране %2")
                           .arg(step.number)
                           .arg(offeredText());
            return false;
        }
        taken = m_engine.clickButton(step.number - 1);
        break;
    case WalkStep::Kind::ChooseLink:
        if (step.number > report.links.size()) {
            *failure = QStringLiteral("нет ссылки L%1, на экране %2")
                           .arg(step.number)
                           .arg(offeredText());
            return false;
        }
        taken = m_engine.clickLink(step.number - 1);
        break;
    case WalkStep::Kind::Use: {
        // An action is named by its item and its label, and URQ names ignore
        // case: "Ключ: Открыть" is the action the player shows as "Ключ:
        // открыть" (from `use_Ключ_Открыть`). A button's caption is text and
        // matches exactly.
        const QList<UrqUse> uses = report.uses;
        const QString wanted = foldCase(step.argument);
        QList<int> found;
        QStringList names;
        for (qsizetype i = 0; i < uses.size(); ++i) {
            const QString caption = plainCaption(uses[i].caption);
            names.append(quoted(caption));
            if (foldCase(caption) == wanted)
                found.append(int(i));
        }
        if (found.size() != 1) {
            *failure = found.isEmpty() ? QStringLiteral("нет действия %1, действия в игре: %2")
                                             .arg(quoted(step.argument),
                                                  names.isEmpty() ? QStringLiteral("никаких")
                                                                  : names.join(QLatin1String(", ")))
                                       : QStringLiteral("действие %1 в инвентаре не одно, а %2")
                                             .arg(quoted(step.argument))
                                             .arg(found.size());
            return false;
        }
        taken = m_engine.useAction(found.first());
        break;
    }
    default: {
        QList<std::pair<bool, int>> found; // (link, index)
        for (qsizetype i = 0; i < report.buttons.size(); ++i) {
            if (plainCaption(report.buttons[i]) == step.argument)
                found.append({false, int(i)});
        }
        for (qsizetype i = 0; i < report.links.size(); ++i) {
            if (plainCaption(report.links[i]) == step.argument)
                found.append({true, int(i)});
        }
        if (found.isEmpty()) {
            *failure = QStringLiteral("нет кнопки или ссылки %1, на экране %2")
                           .arg(quoted(step.argument), offeredText());
            return false;
        }
        if (found.size() > 1) {
            QStringList names;
            for (const auto &[link, index] : found)
                names.append(link ? QStringLiteral("ссылка L%1").arg(index + 1)
                                  : QStringLiteral("кнопка #%1").arg(index + 1));
            *failure = QStringLiteral("надпись %1 неоднозначна: это %2; выберите по номеру "
                                      "(choose #N или choose LN)")
                           .arg(quoted(step.argument), names.join(QStringLiteral(" и ")));
            return false;
        }
        const auto [link, index] = found.first();
        taken = link ? m_engine.clickLink(index) : m_engine.clickButton(index);
        break;
    }
    }
    if (!taken) {
        *failure = QStringLiteral("игра не приняла %1%2").arg(what, quoted(step.argument));
        return false;
    }
    clickedChoice();
    return true;
}

bool WalkReplay::expect(const WalkStep &step, QString *failure)
{
    const UrqReport &report = m_engine.report();
    switch (step.kind) {
    case WalkStep::Kind::ExpectText:
        if (m_text.join(u'\n').contains(step.argument))
            return true;
        *failure = QStringLiteral("ожидался текст %1, а после последнего выбора показано %2")
                       .arg(quoted(step.argument), shown(m_text));
        return false;
    case WalkStep::Kind::ExpectNoText:
        if (!m_text.join(u'\n').contains(step.argument))
            return true;
        *failure = QStringLiteral("не ожидался текст %1, а после последнего выбора показано %2")
                       .arg(quoted(step.argument), shown(m_text));
        return false;
    case WalkStep::Kind::ExpectLoc: {
        const QString location = m_engine.variable(QStringLiteral("current_loc")).displayText();
        if (QuestScript::labelKey(location) == QuestScript::labelKey(step.argument))
            return true;
        *failure = QStringLiteral("ожидалась локация %1, а игра в локации %2")
                       .arg(quoted(step.argument), quoted(location));
        return false;
    }
    case WalkStep::Kind::ExpectEnd: {
        const bool ended = report.stop == UrqReport::Stop::Quit
                           || (report.stop == UrqReport::Stop::Choice && report.buttons.isEmpty()
                               && report.links.isEmpty());
        if (ended)
            return true;
        const QString why = notAtChoice();
        *failure = QStringLiteral("ожидался конец игры, а %1")
                       .arg(why.isEmpty() ? QStringLiteral("на экране ") + offeredText() : why);
        return false;
    }
    case WalkStep::Kind::ExpectCondition: {
        bool bad = false;
        const UrqValue value = m_engine.peek(step.argument, &bad);
        if (bad) {
            *failure = QStringLiteral("условие %1 не читается").arg(quoted(step.argument));
            return false;
        }
        if (value.isTrue())
            return true;
        *failure = QStringLiteral("ожидалось, что %1, а это не так (значение: %2)")
                       .arg(step.argument, value.displayText());
        return false;
    }
    default:
        return true;
    }
}

bool WalkReplay::finish(QString *failure)
{
    settle();
    const UrqReport &report = m_engine.report();
    if (report.stop != UrqReport::Stop::Error)
        return true;
    *failure = QStringLiteral("игра остановилась на ошибке: %1 (строка %2)")
                   .arg(report.error)
                   .arg(report.errorLine);
    return false;
}

namespace WalkRunner {

WalkResult run(const QuestScript &script,
               const Walkthrough &walk,
               UrqEngine::Options options,
               quint32 *lineCounts)
{
    options.seed = walk.seed;
    if (walk.mode)
        options.dialect = *walk.mode;
    UrqEngine engine(script, options);
    engine.setLineCounter(lineCounts);
    WalkReplay replay(engine);
    WalkResult result;
    auto failed = [&](int line, const QString &message) {
        result.status = WalkResult::Status::Fail;
        result.line = line;
        result.message = message;
        result.location = engine.variable(QStringLiteral("current_loc")).displayText();
        const UrqReport &report = engine.report();
        result.questLine
            = report.stop == UrqReport::Stop::Error ? report.errorLine : engine.sourceLine();
        return result;
    };
    QString failure;
    for (qsizetype i = 0; i < walk.steps.size(); ++i) {
        const WalkStep &step = walk.steps[i];
        if (!replay.apply(step, &failure, WalkReplay::keyComes(walk.steps, i)))
            return failed(step.line, failure);
        if (step.isAction())
            ++result.steps;
    }
    if (!replay.finish(&failure))
        return failed(walk.steps.isEmpty() ? 0 : walk.steps.last().line, failure);
    return result;
}

} // namespace WalkRunner
