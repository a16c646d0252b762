#include "insert/FrmBtn.h"

#include "core/Twips.h"
#include "editing/QuestCompletion.h"
#include "insert/LinkWriter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>

namespace {
constexpr int kWidth = 5535;
constexpr int kShortHeight = 1590; // down to "ГОТОВО"
constexpr int kTallHeight = 3090;  // with the new location
} // namespace

FrmBtn::FrmBtn(EditorBuffer &buffer, InsertionHost &host, QWidget *parent)
    : TitlelessDialog(parent)
    , m_buffer(buffer)
    , m_host(host)
    , m_txtBTNname(new QLineEdit(QStringLiteral("<имя метки>"), this))
    , m_txtLabName(new QLineEdit(QStringLiteral("<заголовок ссылки>"), this))
    , m_optNot(new QRadioButton(QStringLiteral("ничего не делать..."), this))
    , m_optYes(new QRadioButton(QStringLiteral("создать"), this))
    , m_cmdOK(new QPushButton(QStringLiteral("ГОТОВО"), this))
    , m_txtNextLab(new QPlainTextEdit(this))
    , m_body(m_txtNextLab)
    , m_labels(new QStringListModel(this))
{
    setObjectName(QStringLiteral("frmBTN"));
    m_txtNameLab = fixedText(QStringLiteral(":<имя метки>"), QRect(120, 1560, 2295, 285));
    m_txtNameLab->setObjectName(QStringLiteral("txtNameLab"));
    const QString fixedTexts[4] = {
        QStringLiteral("btn"),
        QStringLiteral(","),
        QStringLiteral("если метка не найдена, то..."),
        QStringLiteral("...будет создана следующая метка:"),
    };
    const QRect fixedPlaces[4] = {
        QRect(120, 120, 375, 285),
        QRect(5160, 120, 255, 285),
        QRect(120, 840, 2295, 285),
        QRect(2400, 1560, 3015, 285),
    };
    for (int i = 0; i < 4; ++i)
        fixedText(fixedTexts[i], fixedPlaces[i])
            ->setObjectName(QStringLiteral("txtLab(%1)").arg(i));
    place({
        {m_txtBTNname, "txtBTNname", QRect(480, 120, 4695, 285)},
        {m_txtLabName, "txtLabName", QRect(120, 480, 5295, 285)},
        {m_optNot, "optNot", QRect(2520, 870, 1935, 255)},
        {m_optYes, "optYes", QRect(4440, 870, 975, 255)},
        {m_cmdOK, "cmdOK", QRect(120, 1200, 5295, 255)},
        {m_txtNextLab, "txtNextLab", QRect(120, 1920, 5295, 1050)},
    });

    m_txtBTNname->setToolTip(QStringLiteral("имя метки на которую указывает ссылка"));
    m_txtLabName->setToolTip(QStringLiteral(
        "заголовок ссылки, надпись, при нажатии на которую, происходит переход на метку "
        "<имя метки>"));
    m_txtNextLab->setToolTip(
        QStringLiteral("содержание метки, на которую будет поставлена ссылка"));
    m_body.setText(QStringLiteral("pln Эта метка находится в стадии разработки...\r\nend\r\n"));
    m_optNot->setChecked(true);
    // Enter is handled by the window itself, the same in every control.
    m_cmdOK->setAutoDefault(false);
    for (QLineEdit *edit : {m_txtBTNname, m_txtLabName})
        selectAllOnEntry(edit);

    // The quest's labels are offered as the name is typed, case ignored.
    auto *completer = new QCompleter(m_labels, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
    completer->popup()->setObjectName(QStringLiteral("completer"));
    m_txtBTNname->setCompleter(completer);

    connect(m_txtBTNname, &QLineEdit::textChanged, this, [this](const QString &name) {
        m_txtNameLab->setText(LinkWriter::labelLine(name));
    });
    connect(m_optYes, &QRadioButton::toggled, this, &FrmBtn::showNewLocation);
    connect(m_cmdOK, &QPushButton::clicked, this, &FrmBtn::write);
    showNewLocation(false);
    useNarrowFont();
}

void FrmBtn::showEvent(QShowEvent *event)
{
    QStringList labels = QuestCompletion::labelNames(m_buffer.text());
    QuestCompletion::sortForLookup(labels);
    m_labels->setStringList(labels);
    TitlelessDialog::showEvent(event);
}

void FrmBtn::showNewLocation(bool shown)
{
    setFixedSize(Twips::toPixels(kWidth), Twips::toPixels(shown ? kTallHeight : kShortHeight));
}

void FrmBtn::write()
{
    LinkWriter::write(
        m_buffer,
        m_host,
        {m_txtBTNname->text(), m_txtLabName->text(), m_optYes->isChecked(), m_body.text()});
    // The next opening starts with the label name, selected.
    m_txtBTNname->setFocus();
    accept();
}

void FrmBtn::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Reaches here from every control but the body, which takes Enter as a line break.
        const QWidget *focus = focusWidget();
        if (focus == m_txtBTNname || focus == m_txtLabName || focus == m_optYes || focus == m_optNot
            || focus == m_cmdOK)
            write();
        return;
    }
    default:
        TitlelessDialog::keyPressEvent(event);
    }
}
