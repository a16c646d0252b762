#include "analysis/FrmInfo.h"
#include "core/ScreenPlace.h"

#include "analysis/TabColumns.h"
#include "core/Colours.h"
#include "core/PlainTextEditBuffer.h"
#include "core/Text.h"
#include "core/Twips.h"
#include "core/WindowTitle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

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
    m_txtInfo->installEventFilter(this);
    m_txtInfo->setFocus();

    // Esc is taken as released once no press follows its release at once: X
    // repeats a held key as releases and presses that need not be marked as
    // repeats.
    m_escReleased.setObjectName(QStringLiteral("escReleased"));
    m_escReleased.setSingleShot(true);
    m_escReleased.setInterval(EscRepeatGap);
    connect(&m_escReleased, &QTimer::timeout, this, &QDialog::reject);
}

void FrmInfo::setText(const QString &text)
{
    PlainTextEditBuffer(m_txtInfo).setText(text);
    const QFontMetricsF metrics(m_txtInfo->font());
    // Tab stops every eight average characters; the first of them placed so that
    // the values of a table at the top of the text stand in one column in this font.
    const qreal distance = 8 * metrics.averageCharWidth();
    QTextOption option = m_txtInfo->document()->defaultTextOption();
    option.setTabStopDistance(distance);
    QList<QTextOption::Tab> stops;
    const QList<qreal> positions = TabColumns::alignedTabStops(
        text,
        [&metrics](QStringView caption) { return metrics.horizontalAdvance(caption.toString()); },
        distance);
    for (qreal position : positions)
        stops.append(QTextOption::Tab(position, QTextOption::LeftTab));
    option.setTabs(stops);
    m_txtInfo->document()->setDefaultTextOption(option);
    fitUnbreakableLines(text, metrics);
}

void FrmInfo::fitUnbreakableLines(const QString &text, const QFontMetricsF &metrics)
{
    // A line without a blank (a rule of underscores) cannot wrap at a word: the
    // text box grows, within the screen, until the widest such line fits.
    qreal widest = 0;
    for (const QString &line : normalizeLineEnds(text).split(QStringLiteral("\r\n"))) {
        if (!line.contains(u' ') && !line.contains(u'\t'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int margins = int(std::ceil(2 * m_txtInfo->document()->documentMargin()))
                        + m_txtInfo->cursorWidth() + 2 * m_txtInfo->frameWidth() + 1;
    int wanted = int(std::ceil(widest)) + margins;
    if (const QScreen *screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width() - 2 * m_txtInfo->x());
    const int grow = wanted - m_txtInfo->width();
    if (grow <= 0)
        return;
    m_txtInfo->resize(m_txtInfo->width() + grow, m_txtInfo->height());
    setFixedSize(width() + grow, height());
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
    if (owner)
        ScreenPlace::centreOver(&window, owner);
    window.exec();
}

bool FrmInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtInfo
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // The window closes when Esc comes up, not when it goes down nor
            // while it is held.
            if (event->type() == QEvent::KeyPress)
                m_escReleased.stop();
            else if (!key->isAutoRepeat())
                m_escReleased.start();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
