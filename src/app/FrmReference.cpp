#include "app/FrmReference.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A browser that loads nothing by itself: the guide holds no pictures or
// files, and an empty answer would make the document read them from disk.
class GuideBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int, const QUrl &) override { return QVariant(QByteArray("")); }
};

} // namespace

FrmReference::FrmReference(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmReference"));
    setWindowTitle(QStringLiteral("Язык URQ"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Найти:"), this);
    m_txtSearch = new QLineEdit(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    caption->setBuddy(m_txtSearch);
    m_lblFound = new QLabel(this);
    m_lblFound->setObjectName(QStringLiteral("lblFound"));
    m_lblFound->setTextFormat(Qt::PlainText);
    row->addWidget(caption);
    row->addWidget(m_txtSearch, 1);
    row->addWidget(m_lblFound);
    layout->addLayout(row);

    m_txtGuide = new GuideBrowser(this);
    m_txtGuide->setObjectName(QStringLiteral("txtGuide"));
    m_txtGuide->setOpenLinks(false);
    m_txtGuide->setMarkdown(guideText());
    layout->addWidget(m_txtGuide, 1);
    resize(760, 640);

    connect(m_txtSearch, &QLineEdit::returnPressed, this, [this] { search(m_txtSearch->text()); });
    connect(m_txtSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Typing looks from the top again.
        m_txtGuide->moveCursor(QTextCursor::Start);
        search(text);
    });
}

QString FrmReference::guideText()
{
    QFile file(GuidePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void FrmReference::search(const QString &text)
{
    QList<QTextEdit::ExtraSelection> marks;
    if (text.isEmpty()) {
        m_txtGuide->setExtraSelections(marks);
        m_lblFound->clear();
        return;
    }
    QTextDocument *document = m_txtGuide->document();
    QTextCharFormat format;
    format.setBackground(QColor(0xFF, 0xE0, 0x70));
    for (QTextCursor at = document->find(text); !at.isNull(); at = document->find(text, at)) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = at;
        mark.format = format;
        marks.append(mark);
    }
    m_txtGuide->setExtraSelections(marks);
    if (marks.isEmpty()) {
        m_lblFound->setText(QStringLiteral("Не найдено"));
        return;
    }
    m_lblFound->setText(QStringLiteral("Найдено: %1").arg(marks.size()));
    if (!m_txtGuide->find(text)) {
        m_txtGuide->moveCursor(QTextCursor::Start);
        m_txtGuide->find(text);
    }
}
