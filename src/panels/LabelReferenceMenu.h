#pragma once

#include <QObject>

class EditorBuffer;
class QAction;
class QMenu;
class QPoint;

// The label panel's pop-up menu `MLoc`: its five items write a reference to the
// label last selected in the panel (its name, a `btn`, `goto`, `proc` or the
// `count_` variable) at the editor's caret.
class LabelReferenceMenu : public QObject
{
    Q_OBJECT

public:
    // The menu stays its owner's; it holds the items menLab, menbtn, menGoto,
    // menProc and menCount.
    LabelReferenceMenu(QMenu *MLoc, EditorBuffer &buffer, QObject *parent = nullptr);

    // Rewrites the captions for a selected entry (":" + name and whatever follows).
    void setEntry(const QString &entry);
    // Shows the menu at a screen point and returns once it has closed.
    void popup(const QPoint &globalPos);

private:
    QMenu *m_MLoc;
    EditorBuffer &m_buffer;
    QAction *m_menLab;
    QAction *m_menbtn;
    QAction *m_menGoto;
    QAction *m_menProc;
    QAction *m_menCount;
};
