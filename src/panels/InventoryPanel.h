#pragma once

#include "core/Text.h"

#include <QObject>
#include <QStringView>

class EditorBuffer;
class QAction;
class QListWidget;
class QMenu;
class QPoint;

// The inventory panel `linv` and its pop-up menu `MInv`: the items that the
// quest gives with "inv+ ", and the inventory commands written for the item last
// selected. `mvInv` ("инвентарь") shows and hides the panel.
class InventoryPanel : public QObject
{
    Q_OBJECT

public:
    // The list, the menu and the view item stay their owner's. `MInv` holds the
    // items menInv, menInvPlus, menInvMinus, menInv_, menInvPlusS, menInvMinusS,
    // menInvUse and menInvUseJump.
    InventoryPanel(QListWidget *linv,
                   QMenu *MInv,
                   QAction *mvInv,
                   EditorBuffer &buffer,
                   QObject *parent = nullptr);

    // While the panel is shown: rescans the editor's text and lists the items in
    // Russian alphabetical order. While it is hidden the list stays empty.
    void RefreshInventoryPanel();
    // The same over the lines of the editor's text the caller took already.
    void RefreshInventoryPanel(const LineWalk &lines);
    // Hides and empties the panel, or shows and fills it.
    void setShown(bool shown);
    bool isShown() const;
    void clear();

    // Enter typed in the editor with `shadowLine` typed since the last one: a
    // line that gave an item ("inv+" in it, or `b_INV` set) refreshes the panel
    // while it is shown.
    void refreshOnEnter(const QString &shadowLine);

    // Set when "inv+ " was written into the text by a command; the next Enter
    // then refreshes the panel.
    bool b_INV() const { return m_bINV; }
    void setB_INV(bool pending) { m_bINV = pending; }

    // Rewrites the menu's captions for a selected item.
    void setItem(const QString &item);

Q_SIGNALS:
    // A text for the status line.
    void statusMessage(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSelectionChanged();
    void insertCounted(QAction *item);
    void jumpToUseLocation();

    QListWidget *m_linv;
    QMenu *m_MInv;
    QAction *m_mvInv;
    EditorBuffer &m_buffer;
    bool m_bINV = false;
};
