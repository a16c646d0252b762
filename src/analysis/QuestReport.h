#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The quest analysis report: counts, the three ratings with their conclusions and
// the brief information, laid out line by line with CR LF line ends.
namespace QuestReport {

// The message box shown instead of a report for an empty quest.
QString emptyQuestMessage();
QString emptyQuestTitle();

// The report on `quest` (CR LF line ends) saved as `curFile` ("" for a quest
// without a file), or nullopt for an empty quest.
std::optional<QString> AnalyzeQuest(QStringView quest, const QString &curFile);

} // namespace QuestReport
