#include "publish/FrmGameProperties.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

QList<TextEncoding> FrmGameProperties::encodings()
{
    return {TextEncoding(TextEncoding::Cp1251), TextEncoding(TextEncoding::Utf8)};
}

FrmGameProperties::FrmGameProperties(const GameInfo &info,
                                     const QStringList &problems,
                                     QWidget *parent)
    : QDialog(parent)
    , m_info(info)
{
    setObjectName(QStringLiteral("frmGameProperties"));
    setWindowTitle(QStringLiteral("Свойства игры"));
    auto *layout = new QVBoxLayout(this);

    if (!problems.isEmpty()) {
        auto *lblProblems = new QLabel(
            problems.join(u'\n') + QStringLiteral("\nOK запишет этот файл заново."), this);
        lblProblems->setObjectName(QStringLiteral("lblProblems"));
        lblProblems->setTextFormat(Qt::PlainText);
        lblProblems->setWordWrap(true);
        layout->addWidget(lblProblems);
    }

    auto *form = new QFormLayout;
    m_txtTitle = lineEdit(this, "txtTitle", info.title);
    m_txtAuthor = lineEdit(this, "txtAuthor", info.author);
    m_txtAuthor->setPlaceholderText(GameInfo::AnonymousAuthor);
    // The web player opens no game whose record names no author.
    m_lblAuthorNote = new QLabel(
        QStringLiteral("Без автора запись назовёт автором «%1»: веб-плеер не открывает игру "
                       "без автора.")
            .arg(GameInfo::AnonymousAuthor),
        this);
    m_lblAuthorNote->setObjectName(QStringLiteral("lblAuthorNote"));
    m_lblAuthorNote->setWordWrap(true);
    m_txtLanguage = lineEdit(this, "txtLanguage", info.language);
    m_txtLanguage->setPlaceholderText(QStringLiteral("ru"));
    m_txtFirstPublished = lineEdit(this, "txtFirstPublished", info.firstPublished);
    m_txtFirstPublished->setPlaceholderText(QStringLiteral("ГГГГ или ГГГГ-ММ-ДД"));
    // A year, or a whole day, as bibliographic records write dates.
    m_txtFirstPublished->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,4}(-\\d{0,2}(-\\d{0,2})?)?")), this));
    m_txtGenre = lineEdit(this, "txtGenre", info.genre);
    m_txtDescription = new QPlainTextEdit(this);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setPlainText(info.description);
    m_txtDescription->setTabChangesFocus(true);

    m_cmbDialect = new QComboBox(this);
    m_cmbDialect->setObjectName(QStringLiteral("cmbDialect"));
    m_cmbDialect->addItems(UrqDialect::names());
    m_cmbDialect->setCurrentText(info.dialect.name());
    m_cmbEncoding = new QComboBox(this);
    m_cmbEncoding->setObjectName(QStringLiteral("cmbEncoding"));
    for (const TextEncoding &encoding : encodings())
        m_cmbEncoding->addItem(encoding.name());
    m_cmbEncoding->setCurrentIndex(info.encoding.kind() == TextEncoding::Cp1251 ? 0 : 1);

    m_lblIfid = new QLabel(info.ifid, this);
    m_lblIfid->setObjectName(QStringLiteral("lblIfid"));
    m_lblIfid->setTextFormat(Qt::PlainText);
    m_lblIfid->setTextInteractionFlags(Qt::TextSelectableByMouse);

    form->addRow(QStringLiteral("&Название:"), m_txtTitle);
    form->addRow(QStringLiteral("&Автор:"), m_txtAuthor);
    form->addRow(QString(), m_lblAuthorNote);
    form->addRow(QStringLiteral("&Язык:"), m_txtLanguage);
    form->addRow(QStringLiteral("&Впервые опубликована:"), m_txtFirstPublished);
    form->addRow(QStringLiteral("&Жанр:"), m_txtGenre);
    form->addRow(QStringLiteral("&Описание:"), m_txtDescription);
    form->addRow(QStringLiteral("&Плеер (urq_mode):"), m_cmbDialect);
    form->addRow(QStringLiteral("&Кодировка квеста:"), m_cmbEncoding);
    form->addRow(QStringLiteral("IFID:"), m_lblIfid);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_cmdOK = buttons->button(QDialogButtonBox::Ok);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_txtFirstPublished, &QLineEdit::textChanged, this, &FrmGameProperties::checkDate);
    checkDate();
    connect(m_txtAuthor, &QLineEdit::textChanged, this, &FrmGameProperties::checkAuthor);
    checkAuthor();
    resize(520, sizeHint().height());
}

void FrmGameProperties::checkDate()
{
    // Only a whole year or a whole day is written.
    m_cmdOK->setEnabled(GameInfo::isDate(m_txtFirstPublished->text()));
}

void FrmGameProperties::checkAuthor()
{
    m_lblAuthorNote->setVisible(m_txtAuthor->text().trimmed().isEmpty());
}

GameInfo FrmGameProperties::info() const
{
    GameInfo info = m_info;
    info.title = m_txtTitle->text().trimmed();
    info.author = m_txtAuthor->text().trimmed();
    info.language = m_txtLanguage->text().trimmed();
    info.firstPublished = m_txtFirstPublished->text().trimmed();
    info.genre = m_txtGenre->text().trimmed();
    info.description = m_txtDescription->toPlainText().trimmed();
    info.dialect = UrqDialect::fromName(m_cmbDialect->currentText()).value_or(UrqDialect());
    const TextEncoding chosen = encodings().value(m_cmbEncoding->currentIndex());
    // UTF-8 keeps the byte-order mark the quest was read with.
    info.encoding = chosen.kind() == m_info.encoding.kind() ? m_info.encoding : chosen;
    return info;
}
