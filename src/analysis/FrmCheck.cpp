#include "analysis/FrmCheck.h"

#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFindingRole = Qt::UserRole; // the finding's index, -1 for none

QIcon severityIcon(const QWidget *widget, CheckFinding::Severity severity)
{
    switch (severity) {
    case CheckFinding::Severity::Error:
        return widget->style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case CheckFinding::Severity::Warning:
        return widget->style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case CheckFinding::Severity::Hint:
        break;
    }
    return widget->style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

} // namespace

FrmCheck::FrmCheck(QWidget *parent)
    // A tool window of the editor: window managers keep it above its owner, so a
    // jump to a finding, which raises the editor, leaves the list in sight.
    : QWidget(parent, Qt::Tool)
    , m_lstFindings(new QTreeWidget(this))
    , m_lblWhy(new QLabel(this))
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QStringLiteral("Проверка квеста"));
    resize(900, 320);

    m_lstFindings->setObjectName(QStringLiteral("lstFindings"));
    m_lstFindings->setColumnCount(3);
    m_lstFindings->setHeaderLabels(
        {QStringLiteral("Строка"), QStringLiteral("Вид"), QStringLiteral("Сообщение")});
    m_lstFindings->setRootIsDecorated(false);
    m_lstFindings->setUniformRowHeights(true);
    m_lstFindings->setWordWrap(false);
    m_lstFindings->setAllColumnsShowFocus(true);
    m_lstFindings->header()->setStretchLastSection(true);
    connect(m_lstFindings, &QTreeWidget::itemActivated, this, &FrmCheck::choose);
    connect(m_lstFindings, &QTreeWidget::currentItemChanged, this, &FrmCheck::showWhy);

    m_lblWhy->setObjectName(QStringLiteral("lblWhy"));
    m_lblWhy->setWordWrap(true);
    m_lblWhy->setTextFormat(Qt::PlainText);
    m_lblWhy->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblWhy->setContentsMargins(6, 4, 6, 4);
    m_lblWhy->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_lstFindings);
    layout->addWidget(m_lblWhy);

    // F9 checks again from here too, as it does from the editor.
    auto *again = new QShortcut(QKeySequence(Qt::Key_F9), this);
    again->setObjectName(QStringLiteral("scCheckAgain"));
    connect(again, &QShortcut::activated, this, &FrmCheck::recheckRequested);
}

QString FrmCheck::titleFor(const QList<CheckFinding> &findings)
{
    int counts[3] = {0, 0, 0};
    for (const CheckFinding &finding : findings)
        ++counts[int(finding.severity)];
    return QStringLiteral("Проверка квеста - ошибок: %1, предупреждений: %2, подсказок: %3")
        .arg(counts[0])
        .arg(counts[1])
        .arg(counts[2]);
}

void FrmCheck::showFindings(const QList<CheckFinding> &findings)
{
    m_findings = findings;
    setWindowTitle(titleFor(findings));
    m_lstFindings->clear();
    QList<QTreeWidgetItem *> items;
    if (findings.isEmpty()) {
        auto *item
            = new QTreeWidgetItem({QString(), QString(), QStringLiteral("Ошибок не найдено")});
        item->setData(0, kFindingRole, -1);
        items.append(item);
    }
    for (qsizetype i = 0; i < findings.size(); ++i) {
        const CheckFinding &finding = findings[i];
        auto *item = new QTreeWidgetItem({QString::number(finding.line),
                                          QuestChecker::severityText(finding.severity),
                                          finding.message});
        item->setIcon(1, severityIcon(this, finding.severity));
        // The whole message, wrapped: a tooltip of plain text is one line,
        // however long.
        QString tip = QStringLiteral("<p>%1</p>").arg(finding.message.toHtmlEscaped());
        if (!finding.why.isEmpty())
            tip += QStringLiteral("<p>Почему: %1</p>").arg(finding.why.toHtmlEscaped());
        item->setToolTip(2, tip);
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kFindingRole, int(i));
        items.append(item);
    }
    m_lstFindings->addTopLevelItems(items);
    m_lstFindings->resizeColumnToContents(0);
    m_lstFindings->resizeColumnToContents(1);
    m_lstFindings->setCurrentItem(items.first());
}

void FrmCheck::showWhy(QTreeWidgetItem *item)
{
    const int index = item ? item->data(0, kFindingRole).toInt() : -1;
    const QString why = index >= 0 && index < m_findings.size() ? m_findings[index].why : QString();
    m_lblWhy->setText(why.isEmpty() ? QString() : QStringLiteral("Почему: ") + why);
    m_lblWhy->setVisible(!why.isEmpty());
}

void FrmCheck::choose(QTreeWidgetItem *item)
{
    const int index = item ? item->data(0, kFindingRole).toInt() : -1;
    if (index < 0 || index >= m_findings.size())
        return;
    Q_EMIT findingChosen(index);
}
