#pragma once

#include "playtest/WalkSuite.h"

#include <QList>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

// "Прохождения": a non-modal window listing how the quest's walks went, one
// row each (the walk and its line, the outcome, what was expected and what the
// game showed), failures first. A double-click on a failure asks for the
// quest's line where the game stood; on the walk's name, for the walk itself.
class FrmWalks : public QWidget
{
    Q_OBJECT

public:
    explicit FrmWalks(QWidget *parent = nullptr);

    // Says the walks are being played.
    void showRunning(int walks);
    // A line in place of the list ("no walks", ...).
    void showMessage(const QString &text);
    void showOutcomes(const QList<WalkOutcome> &outcomes);
    const QList<WalkOutcome> &outcomes() const { return m_outcomes; }

Q_SIGNALS:
    void questLineChosen(int sourceLine);
    void walkChosen(const QString &path);
    void rerunRequested();

private:
    void choose(QTreeWidgetItem *item, int column);

    QTreeWidget *m_lstWalks;
    QList<WalkOutcome> m_outcomes;
};
