#pragma once

#include "core/TextSpan.h"
#include "urq/UrqDialect.h"

#include <QList>
#include <QString>
#include <QStringView>

// One thing the quest checker found: where (1-based line and column, and the
// text to select), how serious, which rule and what it means for the author.
struct CheckFinding
{
    enum class Severity : quint8 { Error, Warning, Hint };

    Severity severity = Severity::Hint;
    QString kind; // the rule, a fixed English word for scripts ("missing-label")
    int line = 0;
    int column = 0;
    TextSpan span; // offsets in the checked text
    QString message;
    // Why the checker says so, for the author who asks: the values a computed
    // target takes and the lines that set them, what leads to a location.
    // Empty when the message says it all.
    QString why;

    friend bool operator==(const CheckFinding &, const CheckFinding &) = default;
};

// The quest checker: one pass over a quest's text (any line ends) that finds
// jumps to missing labels (also through the names a computed jump reads from
// a variable), labels given twice, locations the game cannot reach from its
// start (each group of them once), label lines that the interpreter and the
// label panel see differently, items taken but never given or given and never
// used, commands the interpreter does not recognise, locations whose choices
// run on into the next one, and switches to another player's rules.
// Widget-free.
// How a quest is checked.
struct CheckOptions
{
    // The rules the game starts with (a quest published for another player).
    UrqDialect dialect;
};

namespace QuestChecker {

// The findings, most serious first, then in text order (from dosurq's rules
// unless the options name another dialect; a quest may switch with `urq_mode`).
QList<CheckFinding> check(QStringView text);
QList<CheckFinding> check(QStringView text, const CheckOptions &options);

// "ошибка", "предупреждение", "подсказка".
QString severityText(CheckFinding::Severity severity);
// "error", "warning", "hint".
QString severityId(CheckFinding::Severity severity);

} // namespace QuestChecker
