/*
 * Turns a fault code and its detail string into readable text, in English for the transcript and
 * in Russian for the player's window. Both public lookups take one half of the same pair of
 * templates and put the detail into it, so the two wordings of a fault stay side by side. A jump
 * to a missing label is worded separately, from a notice, because the game goes on after it.
 * Nothing here keeps state.
 */
#include "player/UrqFaults.h"

namespace UrqFaults {

namespace {

// The transcript's text and the window's text of a fault; "%1" is the detail.
std::pair<QString, QString> texts(UrqReport::Fault fault)
{
    using Fault = UrqReport::Fault;
    // There is no default branch, so a compiler that checks enum switches can point out a fault
    // added without its texts.
    switch (fault) {
    case Fault::PastLastLine:
        return {QStringLiteral("ran past the last line of the quest without end"),
                QStringLiteral("квест дошёл до последней строки, а end так и не встретился")};
    case Fault::EndlessLoop:
        return {QStringLiteral("endless loop: %1 lines ran without a stop"),
                QStringLiteral("похоже на бесконечный цикл: %1 строк подряд без остановки")};
    case Fault::BadExpression:
        return {QStringLiteral("bad expression %1"),
                QStringLiteral("ошибка в выражении «%1» (лишняя скобка или минус перед скобкой)")};
    case Fault::StringTooLong:
        return {QStringLiteral("a string grew past %1 characters"),
                QStringLiteral("строка выросла больше %1 символов")};
    // Neither text has a "%1", so a detail passed with this fault is dropped.
    case Fault::SubstitutionLoop:
        return {QStringLiteral("substitution does not end"),
                QStringLiteral("подстановка #...$ не кончается: значение снова подставляет себя")};
    case Fault::TooDeep:
        return {QStringLiteral("procedures nested deeper than %1"),
                QStringLiteral("слишком глубокая вложенность proc: больше %1")};
    case Fault::TokensNeedString:
        return {QStringLiteral("tokens needs a string, got %1"),
                QStringLiteral("tokens ждёт строку, а получил %1")};
    case Fault::ScreenFull:
        return {QStringLiteral("the screen holds more than %1 characters"),
                QStringLiteral("на экране больше %1 символов текста")};
    case Fault::TooManyEffects:
        return {QStringLiteral("too many sounds and pictures in one step"),
                QStringLiteral("слишком много звуков и картинок за один шаг")};
    case Fault::TooMuchWork:
        return {QStringLiteral("a step worked through more than %1 characters of text"),
                QStringLiteral("один шаг игры перебрал больше %1 символов текста")};
    case Fault::TooManyVariables:
        return {QStringLiteral("more than %1 variables"), QStringLiteral("переменных больше %1")};
    case Fault::TooManyItems:
        return {QStringLiteral("more than %1 inventory items"),
                QStringLiteral("предметов в инвентаре больше %1")};
    // None yields two empty strings, which pass through filled() unchanged.
    case Fault::None:
        break;
    }
    return {};
}

QString filled(const QString &text, const QString &detail)
{
    // arg() on a text with no place marker logs a Qt warning, hence the check first.
    return text.contains(QLatin1String("%1")) ? text.arg(detail) : text;
}

} // namespace

QString transcriptText(UrqReport::Fault fault, const QString &detail)
{
    return filled(texts(fault).first, detail);
}

QString windowText(UrqReport::Fault fault, const QString &detail)
{
    return filled(texts(fault).second, detail);
}

QString missingLabelText(const UrqNotice &notice)
{
    // The name goes in last, so a label such as "a%1" is shown as written; inserted first, its
    // "%1" would be taken for a marker by the next arg().
    return QStringLiteral("Строка %1: нет метки «%2», игра идёт дальше")
        .arg(notice.sourceLine)
        .arg(notice.name);
}

} // namespace UrqFaults
