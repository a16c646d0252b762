#include "panels/LinkFollower.h"

#include "core/Colours.h"
#include "core/EditorJump.h"
#include "core/PlainTextEditBuffer.h"
#include "panels/LinkTarget.h"
#include "panels/MenuCaptions.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

LinkFollower::LinkFollower(QPlainTextEdit *txt1,
                           PlainTextEditBuffer &buffer,
                           QMenu *mnuEdit,
                           QLabel *lblTools0,
                           QObject *parent)
    : QObject(parent)
    , m_txt1(txt1)
    , m_buffer(buffer)
    , m_mnuEdit(mnuEdit)
    , m_lblTools0(lblTools0)
{
    // Right-button events reach the editor itself, which opens its menu on release.
    m_txt1->setContextMenuPolicy(Qt::PreventContextMenu);
    m_txt1->installEventFilter(this);
    m_txt1->viewport()->installEventFilter(this);
    m_lblTools0->setMouseTracking(true);
    m_lblTools0->installEventFilter(this);

    connect(menuItem(mnuEdit, "mnuBTN"), &QAction::triggered, this, [this] {
        RememberPosition(m_buffer.selStart());
        FollowLink();
    });
    connect(menuItem(mnuEdit, "mnuLastPos"), &QAction::triggered, this, &LinkFollower::StepBack);
}

void LinkFollower::RememberPosition(int p)
{
    m_history.remember(p);
    Q_EMIT historyChanged();
}

void LinkFollower::StepBack()
{
    if (const std::optional<int> position = m_history.takeLatest())
        m_buffer.setSelStart(*position);
    Q_EMIT historyChanged();
}

void LinkFollower::FollowLink()
{
    ::FollowLink(m_buffer);
}

void LinkFollower::jumpTo(int start, int length, QWidget *mainWindow)
{
    RememberPosition(m_buffer.selStart());
    jumpToSpan(m_buffer, mainWindow, start, length);
    m_history.passOver(m_buffer.selStart());
}

int LinkFollower::RichPosition(const QPoint &point)
{
    m_clic = true;
    return m_buffer.toOffset(m_txt1->cursorForPosition(point).position());
}

void LinkFollower::clearHistory()
{
    m_history.clear();
}

void LinkFollower::onEditorMouseReleased(const QMouseEvent &event)
{
    if (event.button() == Qt::RightButton) {
        const int at = RichPosition(event.position().toPoint());
        // A click inside the selection keeps it, for the menu's copy and cut;
        // elsewhere the caret goes under the pointer.
        const int start = m_buffer.selStart();
        if (m_buffer.selLength() == 0 || at < start || at > start + m_buffer.selLength())
            m_buffer.setSelStart(at);
        m_mnuEdit->exec(event.globalPosition().toPoint());
        m_clic = false;
        return;
    }
    if (!m_clic)
        RememberPosition(m_buffer.selStart());
    m_clic = false;
}

void LinkFollower::highlightBackLabel()
{
    Colours::highlight(m_lblTools0, true);
    if (m_lblTools0->text() == QStringLiteral("< назад"))
        Q_EMIT statusMessage(BackHelp);
}

bool LinkFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txt1) {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_keysDown.insert(static_cast<QKeyEvent *>(event)->key());
            break;
        case QEvent::KeyRelease: {
            // Only a key pressed here counts: the Enter that chose an item of a
            // pop-up menu comes up in the editor without its press.
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat() && m_keysDown.remove(key->key()))
                RememberPosition(m_buffer.selStart());
            break;
        }
        case QEvent::FocusOut:
            // Keys that go up elsewhere are not ours to wait for.
            m_keysDown.clear();
            break;
        default:
            break;
        }
    } else if (watched == m_txt1->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            onEditorMouseReleased(*mouse);
            if (mouse->button() == Qt::RightButton)
                return true;
        }
    } else if (watched == m_lblTools0) {
        if (event->type() == QEvent::MouseMove) {
            highlightBackLabel();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton
                && m_lblTools0->rect().contains(mouse->position().toPoint()))
                StepBack();
        }
    }
    return QObject::eventFilter(watched, event);
}
