#pragma once

#include "panels/PositionHistory.h"

#include <QObject>
#include <QSet>

class PlainTextEditBuffer;
class QLabel;
class QMenu;
class QMouseEvent;
class QPlainTextEdit;
class QPoint;
class QWidget;

// Link following and the position history: the editor's pop-up menu `mnuEdit`
// ("прыгнуть по ссылке", "последнее положение"), the "< назад" label
// `lblTools(0)`, and the caret positions remembered on key and mouse releases.
class LinkFollower : public QObject
{
    Q_OBJECT

public:
    static inline const QString BackHelp
        = QStringLiteral("вернуться назад на одну позицию положения курсора на рабочем поле");

    // The editor, the menu and the label stay their owner's; `mnuEdit` holds the
    // items mnuBTN and mnuLastPos.
    LinkFollower(QPlainTextEdit *txt1,
                 PlainTextEditBuffer &buffer,
                 QMenu *mnuEdit,
                 QLabel *lblTools0,
                 QObject *parent = nullptr);

    // Offers a caret offset to the history.
    void RememberPosition(int p);
    // Puts the caret back at the most recent remembered position and forgets it.
    void StepBack();
    // Follows the reference before the caret to its label's location.
    void FollowLink();
    // Keeps the caret in the history, then selects `length` characters at
    // `start` and brings them into view with the keyboard in the editor: the
    // jumps of "Перейти к строке..." and "Перейти к метке...".
    void jumpTo(int start, int length, QWidget *mainWindow);
    // The text offset under a point of the editor's viewport; marks the right
    // click as under way (`clic`).
    int RichPosition(const QPoint &point);

    // True while the editor's pop-up menu, opened by a right click, is open.
    bool clic() const { return m_clic; }
    const PositionHistory &history() const { return m_history; }
    void clearHistory();

Q_SIGNALS:
    // The history changed (a position was stored, taken back or offered).
    void historyChanged();
    // A text for the status line.
    void statusMessage(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onEditorMouseReleased(const QMouseEvent &event);
    void highlightBackLabel();

    QPlainTextEdit *m_txt1;
    PlainTextEditBuffer &m_buffer;
    QMenu *m_mnuEdit;
    QLabel *m_lblTools0;
    PositionHistory m_history;
    bool m_clic = false;
    QSet<int> m_keysDown; // keys pressed in the editor and not yet released
};
