#include "run/FrmInterpreters.h"

#include "core/Dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
struct Row
{
    const char *name; // of the path's field; "cmd" + name for its "..." button
    const char16_t *caption;
};

constexpr Row kRows[] = {
    {"txtUrqDos", u"urq_dos:"},
    {"txtUrq", u"URQ Win 2.xx:"},
    {"txtQst2Exe", u"qst2exe.com:"},
};
} // namespace

FrmInterpreters::FrmInterpreters(QuestRuns &runs, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_runs(runs)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmInterpreters"));
    setWindowTitle(QStringLiteral("Интерпретаторы"));
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < int(std::size(QuestRuns::Tools)); ++i) {
        const QuestRuns::Tool tool = QuestRuns::Tools[i];
        auto *label = new QLabel(QString::fromUtf16(kRows[i].caption), this);
        m_paths[i] = new QLineEdit(QDir::toNativeSeparators(runs.toolPath(tool)), this);
        m_paths[i]->setObjectName(QLatin1String(kRows[i].name));
        m_paths[i]->setMinimumWidth(420);
        label->setBuddy(m_paths[i]);
        auto *browse = new QPushButton(QStringLiteral("..."), this);
        browse->setObjectName(QStringLiteral("cmd") + QLatin1String(kRows[i].name + 3));
        browse->setAutoDefault(false);
        connect(browse, &QPushButton::clicked, this, [this, i, tool] {
            const Dialogs::Over over(m_dialogs, this);
            if (const std::optional<QString> chosen = m_runs.askToolPath(tool))
                m_paths[i]->setText(QDir::toNativeSeparators(*chosen));
        });
        grid->addWidget(label, i, 0);
        grid->addWidget(m_paths[i], i, 1);
        grid->addWidget(browse, i, 2);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, int(std::size(QuestRuns::Tools)), 0, 1, 3);
}

QString FrmInterpreters::shownPath(QuestRuns::Tool tool) const
{
    for (int i = 0; i < int(std::size(QuestRuns::Tools)); ++i) {
        if (QuestRuns::Tools[i] == tool)
            return QDir::fromNativeSeparators(m_paths[i]->text().trimmed());
    }
    return QString();
}

void FrmInterpreters::accept()
{
    // Every path is looked at before any is stored: a refused one keeps the
    // window open with that field chosen.
    for (int i = 0; i < int(std::size(QuestRuns::Tools)); ++i) {
        const QString path = shownPath(QuestRuns::Tools[i]);
        const QString why = path.isEmpty() ? QString() : m_runs.refusal(QuestRuns::Tools[i], path);
        if (why.isEmpty())
            continue;
        const Dialogs::Over over(m_dialogs, this);
        m_dialogs.message(why, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        m_paths[i]->setFocus();
        m_paths[i]->selectAll();
        return;
    }
    bool changed = false;
    for (QuestRuns::Tool tool : QuestRuns::Tools) {
        if (shownPath(tool) == m_runs.toolPath(tool))
            continue;
        m_runs.setToolPath(tool, shownPath(tool));
        changed = true;
    }
    if (changed)
        m_runs.saveSettings();
    QDialog::accept();
}
