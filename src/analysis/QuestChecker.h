#pragma once

#include "panels/LabelScan.h"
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

    friend bool operator==(const CheckFinding &, const CheckFinding &) = default;
};

// The quest checker: one pass over a quest's text (any line ends) that finds
// jumps to missing labels, labels given twice, locations the game cannot
// reach from its start (each group of them once), label lines that the
// interpreter and the label panel see differently, items taken but never
// given or given but never used, and locations that run on into the next one.
// Widget-free.
namespace QuestChecker {

// The findings, most serious first, then in text order. `dialect`: the rules
// the game starts in (a quest may switch with `urq_mode`).
QList<CheckFinding> check(QStringView text, UrqDialect dialect);
QList<CheckFinding> check(QStringView text);

// "ошибка", "предупреждение", "подсказка".
QString severityText(CheckFinding::Severity severity);
// "error", "warning", "hint".
QString severityId(CheckFinding::Severity severity);

} // namespace QuestChecker
