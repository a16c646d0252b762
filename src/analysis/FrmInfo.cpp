#include "analysis/FrmInfo.h"

#include "core/Colours.h"
#include "core/PlainTextEditBuffer.h"
#include "core/Twips.h"
#include "core/WindowTitle.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {
using Twips::toPixels;
} // namespace

FrmInfo::FrmInfo(QWidget *owner)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_txtInfo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmInfo"));
    setCaption(QStringLiteral("О квесте"));
    setFixedSize(toPixels(9045), toPixels(6555));
    Colours::fill(this, Colours::inactive());

    m_txtInfo->setObjectName(QStringLiteral("txtInfo"));
    m_txtInfo->setGeometry(toPixels(165), toPixels(30), toPixels(8670), toPixels(6465));
    m_txtInfo->setFrameShape(QFrame::NoFrame);
    m_txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Colours::paint(m_txtInfo, QPalette::Base, Colours::inactive());
    // Tab stops every eight average characters, as the report's columns expect.
    m_txtInfo->setTabStopDistance(8 * m_txtInfo->fontMetrics().averageCharWidth());
    m_txtInfo->installEventFilter(this);
    m_txtInfo->setFocus();
}

void FrmInfo::setText(const QString &text)
{
    PlainTextEditBuffer(m_txtInfo).setText(text);
}

void FrmInfo::setCaption(const QString &caption)
{
    setWindowTitle(literalWindowTitle(caption));
}

void FrmInfo::showModal(QWidget *owner, const QString &caption, const QString &text)
{
    FrmInfo window(owner);
    window.setCaption(caption);
    window.setText(text);
    if (owner) {
        const QRect frame = owner->frameGeometry();
        window.move(frame.center() - window.rect().center());
    }
    window.exec();
}

bool FrmInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtInfo
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // The window closes when Esc comes up, not when it goes down.
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
                reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
