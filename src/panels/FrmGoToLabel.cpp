#include "panels/FrmGoToLabel.h"

#include "panels/GoToScan.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

FrmGoToLabel::FrmGoToLabel(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmGoToLabel"));
    setWindowTitle(QStringLiteral("Перейти к метке"));
    auto *layout = new QVBoxLayout(this);
    auto *caption = new QLabel(QStringLiteral("Метка (любая часть имени):"), this);
    m_txtLabel = new QLineEdit(this);
    m_txtLabel->setObjectName(QStringLiteral("txtLabel"));
    caption->setBuddy(m_txtLabel);
    m_lstLabels = new QListWidget(this);
    m_lstLabels->setObjectName(QStringLiteral("lstLabels"));
    layout->addWidget(caption);
    layout->addWidget(m_txtLabel);
    layout->addWidget(m_lstLabels);
    resize(360, 420);

    connect(m_txtLabel, &QLineEdit::textChanged, this, &FrmGoToLabel::filter);
    connect(m_txtLabel, &QLineEdit::returnPressed, this, &FrmGoToLabel::choose);
    connect(m_lstLabels, &QListWidget::itemActivated, this, &FrmGoToLabel::choose);
    // Up and Down in the field walk the list, so the hands stay on the keys.
    m_txtLabel->installEventFilter(this);
}

void FrmGoToLabel::setLabels(const QStringList &entries)
{
    m_entries = entries;
    m_txtLabel->clear();
    filter();
}

void FrmGoToLabel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_txtLabel->setFocus();
}

QStringList FrmGoToLabel::shownLabels() const
{
    QStringList shown;
    for (int i = 0; i < m_lstLabels->count(); ++i)
        shown.append(m_lstLabels->item(i)->text());
    return shown;
}

void FrmGoToLabel::filter()
{
    m_lstLabels->clear();
    m_lstLabels->addItems(labelsContaining(m_entries, m_txtLabel->text()));
    if (m_lstLabels->count() > 0)
        m_lstLabels->setCurrentRow(0);
}

void FrmGoToLabel::choose()
{
    QListWidgetItem *item = m_lstLabels->currentItem();
    if (!item && m_lstLabels->count() > 0)
        item = m_lstLabels->item(0);
    if (!item)
        return;
    const QString entry = item->text();
    accept();
    Q_EMIT labelChosen(entry);
}

bool FrmGoToLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtLabel && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int rows = m_lstLabels->count();
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && rows > 0) {
            const int step = key == Qt::Key_Down ? 1 : -1;
            m_lstLabels->setCurrentRow(std::clamp(m_lstLabels->currentRow() + step, 0, rows - 1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
