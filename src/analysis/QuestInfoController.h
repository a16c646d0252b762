#pragma once

#include <QString>

class Dialogs;
class EditorBuffer;
class QWidget;

// "Информация о квесте": the report on the quest in the editor, shown in the
// information window over `owner` and kept in `txtInformer`. An empty quest gets
// a message box instead and leaves `txtInformer` as it was.
void showQuestInfo(QWidget *owner,
                   Dialogs &dialogs,
                   const EditorBuffer &buffer,
                   const QString &curFile,
                   QString &txtInformer);
