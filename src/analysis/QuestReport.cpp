/*
 * Builds the text of the quest report. The counts are taken once; the ratings are worked out from
 * them, while the brief information is read from the quest text itself. Everything is then
 * appended to one string in a fixed order: counts, ratings, conclusions, brief information.
 */
#include "analysis/QuestReport.h"

#include "analysis/BriefInfo.h"
#include "analysis/QuestCounts.h"
#include "analysis/QuestRatings.h"

namespace QuestReport {

QString emptyQuestMessage()
{
    return QStringLiteral("Тут совсем пусто! Перегрелся у процессора, гой ты еси, добрый "
                          "пользователь?\r\nЗенки надо по утрам протирать... Ходют тут всякие...");
}

QString emptyQuestTitle()
{
    return QStringLiteral("С О О Б Щ Е Н И Е");
}

std::optional<QString> AnalyzeQuest(QStringView quest, const QString &curFile)
{
    // Only a text of no characters counts as empty; one of blank lines still gets a report.
    if (quest.isEmpty())
        return std::nullopt;
    const QuestCounts c = countQuest(quest);
    const QString brief = BriefInfo::brief(quest);
    const QuestRating size = QuestRatings::size(c.length);
    const QuestRating style = QuestRatings::style(c);
    const QuestRating difficulty = QuestRatings::difficulty(c.btn, c.labels, c.ifs);
    // The difficulty has no conclusion text, so only size and style appear here.
    const QString conclusions
        = size.conclusion + QStringLiteral("\r\n\t <по стилю> ") + style.conclusion;
    const QString rule(96, u'_');

    QString report;
    auto line = [&report](const QString &text) {
        report += text;
        report += QStringLiteral("\r\n");
    };
    auto number = [](qsizetype n) {
        return QString::number(n);
    };
    line(QStringLiteral("Квест: ") + curFile);
    line(QStringLiteral("Кол-во символов:\t\t") + number(c.length));
    // Each line end is two characters, CR and LF: 1000 characters in 40 lines leave 920.
    line(QStringLiteral("(без \"enter\"):\t\t") + number(c.length - 2 * c.lines));
    line(QStringLiteral("Кол-во строк:\t\t") + number(c.lines));
    line(QStringLiteral("Кол-во меток:\t\t") + number(c.labels));
    line(QStringLiteral("Кол-во сохранений:\t") + number(c.saves));
    // Buttons and gotos together; the next line repeats the gotos as a part of this sum, so 30
    // buttons and 12 gotos show as 42 and 12.
    line(QStringLiteral("Кол-во переходов:\t\t") + number(c.btn + c.gotos));
    line(QStringLiteral("Из них goto:\t\t") + number(c.gotos));
    line(QStringLiteral("Кол-во proc:\t\t") + number(c.procs));
    line(QStringLiteral("Кол-во if:\t\t\t") + number(c.ifs));
    line(QStringLiteral("Кол-во end:\t\t") + number(c.ends));
    line(rule);
    line(QStringLiteral("Анализ квеста показал, что: "));
    // The scales 8, 5 and 7 must match the number of ranks in the rating tables.
    line(QStringLiteral("\tРазмер квеста - ") + size.text(8));
    // The C of "Cтиль" is a Latin capital.
    line(QStringLiteral("\tCтиль - ") + style.text(5));
    line(QStringLiteral("\tСложность квеста - ") + difficulty.text(7));
    line(QStringLiteral("Выводы:"));
    line(QStringLiteral("\t<по размеру>") + conclusions);
    line(rule);
    line(QStringLiteral("Краткая информация о квесте: "));
    // Appended without `line`, so no line end is added after it.
    report += brief;
    return report;
}

} // namespace QuestReport
