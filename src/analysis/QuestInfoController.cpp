#include "analysis/QuestInfoController.h"

#include "analysis/FrmInfo.h"
#include "analysis/QuestReport.h"
#include "core/Dialogs.h"
#include "core/EditorBuffer.h"

void showQuestInfo(QWidget *owner,
                   Dialogs &dialogs,
                   const EditorBuffer &buffer,
                   const QString &curFile,
                   QString &txtInformer)
{
    const std::optional<QString> report = QuestReport::AnalyzeQuest(buffer.text(), curFile);
    if (!report) {
        dialogs.message(QuestReport::emptyQuestMessage(),
                        Dialogs::Buttons::Ok,
                        Dialogs::Icon::Error,
                        QuestReport::emptyQuestTitle());
        return;
    }
    txtInformer = *report;
    FrmInfo::showModal(owner, QStringLiteral("О квесте"), txtInformer);
}
