#include "player/StartStateDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

StartStateDialog::StartStateDialog(const QStringList &state, QWidget *parent)
    : QDialog(parent)
    , m_txtState(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("dlgStartState"));
    setWindowTitle(QStringLiteral("Играть отсюда"));
    auto *caption = new QLabel(QStringLiteral("Начать с состояния (ИМЯ = ЗНАЧЕНИЕ, предмет: "
                                              "inv_ИМЯ = ЧИСЛО), по строке на значение:"),
                               this);
    caption->setWordWrap(true);
    m_txtState->setObjectName(QStringLiteral("txtStartState"));
    m_txtState->setPlainText(state.join(u'\n'));
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *play = buttons->addButton(QStringLiteral("Играть"), QDialogButtonBox::AcceptRole);
    play->setObjectName(QStringLiteral("cmdPlay"));
    play->setDefault(true);
    QPushButton *empty
        = buttons->addButton(QStringLiteral("Без состояния"), QDialogButtonBox::AcceptRole);
    empty->setObjectName(QStringLiteral("cmdEmptyState"));
    QPushButton *cancel
        = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(empty, &QPushButton::clicked, this, [this] { m_empty = true; });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_txtState, 1);
    layout->addWidget(buttons);
    resize(420, 260);
}

std::optional<QStringList> StartStateDialog::ask()
{
    m_empty = false;
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_empty ? QStringList() : assignments(m_txtState->toPlainText());
}

QStringList StartStateDialog::assignments(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.indexOf(u'=') > 0)
            out.append(trimmed);
    }
    return out;
}
