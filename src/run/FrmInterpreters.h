#pragma once

#include "run/QuestRuns.h"

#include <QDialog>

class QLineEdit;

// "Интерпретаторы": the paths of urq_dos, URQ for Windows and qst2exe that the
// runs and the compilation start, to see and change. "..." asks where a tool
// lies as the runs do; OK refuses a path that cannot be started (an empty one is
// asked for at the next run) and stores the three in the settings.
class FrmInterpreters : public QDialog
{
    Q_OBJECT

public:
    FrmInterpreters(QuestRuns &runs, Dialogs &dialogs, QWidget *parent = nullptr);

    // The path shown for `tool`.
    QString shownPath(QuestRuns::Tool tool) const;

    void accept() override;

private:
    QuestRuns &m_runs;
    Dialogs &m_dialogs;
    QLineEdit *m_paths[std::size(QuestRuns::Tools)] = {};
};
