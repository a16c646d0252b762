/*
 * Builds a modal dialog around one read-only text box; showModal() keeps it on the stack, so the
 * window and its child widgets are destroyed before the call returns.
 */
#include "app/FrmRecoveryDiff.h"

#include "core/PlainTextEditBuffer.h"
#include "core/WindowTitle.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

FrmRecoveryDiff::FrmRecoveryDiff(const QString &caption, const QString &text, QWidget *owner)
    : QDialog(owner)
    , m_txtDiff(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmRecoveryDiff"));
    setWindowTitle(literalWindowTitle(caption));
    m_txtDiff->setObjectName(QStringLiteral("txtDiff"));
    m_txtDiff->setReadOnly(true);
    m_txtDiff->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font with wrapping off keeps each line of the text on one row and its columns
    // aligned.
    m_txtDiff->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PlainTextEditBuffer(m_txtDiff).setText(text);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the box emits rejected(), and reject() ends exec().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_txtDiff);
    layout->addWidget(buttons);
    resize(800, 600);
}

void FrmRecoveryDiff::showModal(QWidget *owner, const QString &caption, const QString &text)
{
    FrmRecoveryDiff window(caption, text, owner);
    window.exec();
}
