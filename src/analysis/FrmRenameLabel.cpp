#include "analysis/FrmRenameLabel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A line of the list: where, what stands there, what replaces it.
QString oneLine(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

FrmRenameLabel::FrmRenameLabel(const LabelRename::Plan &plan, QWidget *parent)
    : QDialog(parent)
    , m_summary(new QLabel(this))
    , m_changes(new QListWidget(this))
{
    setObjectName(QStringLiteral("frmRenameLabel"));
    setWindowTitle(QStringLiteral("Переименовать метку"));
    setModal(true);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);
    QString summary = QStringLiteral("Метка «%1» станет «%2»: изменений - %3.")
                          .arg(plan.oldName, plan.newName)
                          .arg(plan.changes.size());
    if (!plan.possible.isEmpty())
        summary += QStringLiteral(" Переходов, которые могут вести на неё и не изменятся: %1.")
                       .arg(plan.possible.size());
    m_summary->setText(summary);
    m_changes->setObjectName(QStringLiteral("lstChanges"));
    for (const LabelRename::Change &change : plan.changes)
        m_changes->addItem(QStringLiteral("строка %1: %2 → %3")
                               .arg(change.line)
                               .arg(oneLine(change.before), change.replacement));
    for (const LabelRename::Possible &possible : plan.possible)
        m_changes->addItem(QStringLiteral("строка %1: %2 (вычисляемый переход, не изменится)")
                               .arg(possible.line)
                               .arg(oneLine(possible.text)));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *rename
        = buttons->addButton(QStringLiteral("Переименовать"), QDialogButtonBox::AcceptRole);
    rename->setObjectName(QStringLiteral("cmdRename"));
    rename->setDefault(true);
    QPushButton *cancel
        = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_changes);
    layout->addWidget(buttons);
    resize(560, 360);
}
