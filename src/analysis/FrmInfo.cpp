#include "analysis/FrmInfo.h"

#include "core/PlainTextEditBuffer.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {
constexpr double kTwipsPerPixel = 15;

int px(double twips)
{
    return qRound(twips / kTwipsPerPixel);
}

// The light grey of the editor's windows.
const QColor kBackground(0xE0, 0xE0, 0xE0);
} // namespace

FrmInfo::FrmInfo(QWidget *owner)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_txtInfo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmInfo"));
    setCaption(QStringLiteral("О квесте"));
    setFixedSize(px(9045), px(6555));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, kBackground);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    m_txtInfo->setObjectName(QStringLiteral("txtInfo"));
    m_txtInfo->setGeometry(px(165), px(30), px(8670), px(6465));
    m_txtInfo->setFrameShape(QFrame::NoFrame);
    m_txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette textPalette = m_txtInfo->palette();
    textPalette.setColor(QPalette::Base, kBackground);
    m_txtInfo->setPalette(textPalette);
    // Tab stops every eight average characters, as the report's columns expect.
    m_txtInfo->setTabStopDistance(8 * m_txtInfo->fontMetrics().averageCharWidth());
    m_txtInfo->installEventFilter(this);
    m_txtInfo->setFocus();
}

void FrmInfo::setText(const QString &text)
{
    PlainTextEditBuffer(m_txtInfo).setText(text);
}

QString FrmInfo::text() const
{
    return PlainTextEditBuffer(m_txtInfo).text();
}

void FrmInfo::setCaption(const QString &caption)
{
    // Qt reads "[*]" in a title as a placeholder; doubled, it shows as written.
    setWindowTitle(QString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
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
