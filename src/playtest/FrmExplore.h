#pragma once

#include "playtest/Explore.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Все пути": a tool window that shows the search's progress (states found
// of the bound) with a "Отмена" button, then its report: faults, traps, labels
// no path reaches ("доказано: ни один путь не ведёт" when the search was
// complete), endings, `if`s with a side never taken and lines never run, each
// with its line. Choosing an entry (double-click or Enter) asks for its line
// to be shown.
class FrmExplore : public QWidget
{
    Q_OBJECT

public:
    explicit FrmExplore(QWidget *parent = nullptr);

    void showRunning(qint64 maxStates);
    void setStatesFound(qint64 states);
    void showReport(const Explore::Report &report);

    // "Все пути - полный поиск: ошибок 1, ловушек 0, не достигнуто меток 2 из 10".
    static QString titleFor(const Explore::Report &report);

Q_SIGNALS:
    void lineChosen(int sourceLine);
    void cancelRequested();

private:
    QLabel *m_lblSummary;
    QProgressBar *m_prgStates;
    QPushButton *m_cmdCancel;
    QTreeWidget *m_lstResults;
};
