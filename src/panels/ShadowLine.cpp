#include "panels/ShadowLine.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <limits>

namespace {

// Text that a key types into the editor: printable characters and tabs, typed
// without Ctrl, Alt or Meta (those keys are commands, not text).
bool typesText(const QKeyEvent &event)
{
    if (event.text().isEmpty()
        || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = event.text();
    return std::all_of(
        text.begin(), text.end(), [](QChar ch) { return ch.isPrint() || ch == u'\t'; });
}

} // namespace

ShadowLine::ShadowLine(QPlainTextEdit *txt1, QLineEdit *txtTest, QObject *parent)
    : QObject(parent)
    , m_txt1(txt1)
    , m_txtTest(txtTest)
{
    // Long lines must not be cut short.
    m_txtTest->setMaxLength(std::numeric_limits<int>::max());
    m_txt1->installEventFilter(this);
}

bool ShadowLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txt1 && event->type() == QEvent::KeyPress && m_txt1->isEnabled()
        && !m_txt1->isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Backspace: {
            const QString line = m_txtTest->text();
            m_txtTest->setText(line.size() > 1 ? line.chopped(1) : QString());
            break;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Q_EMIT enterTyped(m_txtTest->text());
            m_txtTest->clear();
            break;
        default:
            if (typesText(*key))
                m_txtTest->setText(m_txtTest->text() + key->text());
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
