#pragma once

#include "analysis/QuestChecker.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// "Проверка квеста": a non-modal window listing the checker's findings (line,
// kind, message), most serious first, with their counts in its title. Choosing
// a finding (double-click or Enter) asks for its text to be selected; F9 asks
// for the quest to be checked again. Under the list, the current finding's
// second line says why the checker says so (when it has more to say than
// its message); its tooltip holds both.
class FrmCheck : public QWidget
{
    Q_OBJECT

public:
    explicit FrmCheck(QWidget *parent = nullptr);

    // Shows these findings in place of the ones before.
    void showFindings(const QList<CheckFinding> &findings);
    const QList<CheckFinding> &findings() const { return m_findings; }

    // "Проверка квеста - ошибок: 1, предупреждений: 0, подсказок: 2".
    static QString titleFor(const QList<CheckFinding> &findings);

Q_SIGNALS:
    // The index of the finding chosen in findings().
    void findingChosen(int index);
    void recheckRequested();

private:
    void choose(QTreeWidgetItem *item);
    void showWhy(QTreeWidgetItem *item);

    QTreeWidget *m_lstFindings;
    QLabel *m_lblWhy;
    QList<CheckFinding> m_findings;
};
