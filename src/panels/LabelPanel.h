#pragma once

#include "core/Text.h"

#include <QObject>
#include <QStringList>

class EditorBuffer;
class QAction;
class QKeyEvent;
class QListWidget;
class QPoint;

// The label panel `lLab`: lists the quest's label lines, finds a listed label's
// location in the editor (double-click, Enter) and walks the list by letter keys.
class LabelPanel : public QObject
{
    Q_OBJECT

public:
    static inline const QString NoLabelsMessage = QStringLiteral(
        "!!!В данном тексте меток не обнаружено, скорее всего это простой текст!!!");

    // `mSortL` is the "Сортировать метки" check mark. The list and the item stay
    // their owner's.
    LabelPanel(QListWidget *lLab, EditorBuffer &buffer, QAction *mSortL, QObject *parent = nullptr);

    // Rescans the editor's text and lists its labels, sorted while `mSortL` is
    // checked; without labels, says so in the status line.
    void RefreshLabelPanel();
    // The same over the lines of the editor's text the caller took already.
    void RefreshLabelPanel(const LineWalk &lines);
    // Sorts the entries and appends them to the list in that order.
    void SortLabelList(QStringList entries);
    // Selects the location of a label entry (":" + name) in the editor.
    void ShowLabel(const QString &entry);
    void clear();
    // Lists plain values in place of the labels until the next refresh.
    void showValues(const QStringList &values);

Q_SIGNALS:
    // A text for the status line.
    void statusMessage(const QString &text);
    // The labels were listed; the status line's counts are due.
    void labelsListed();
    // An entry became the selected one.
    void entrySelected(const QString &entry);
    // The right mouse button was released over the list, at this screen point.
    void menuRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSelectionChanged();
    void onKeyReleased(const QKeyEvent &event);
    QString selectedEntry() const;

    QListWidget *m_lLab;
    EditorBuffer &m_buffer;
    QAction *m_mSortL;
};
