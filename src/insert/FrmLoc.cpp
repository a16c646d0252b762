/*
 * Builds the location window and hands the name, the body and the state of "pln" to
 * LocationWriter. The two check boxes replace the body as a whole, so edits made before a box is
 * clicked are lost. Enter is caught in two places, the window's key handler and an event filter on
 * the body, and both lead to write().
 */
#include "insert/FrmLoc.h"

#include "core/Twips.h"
#include "insert/LocationWriter.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

FrmLoc::FrmLoc(EditorBuffer &buffer, InsertionHost &host, QWidget *parent)
    : TitlelessDialog(parent)
    , m_buffer(buffer)
    , m_host(host)
    , m_txtLabName(new QLineEdit(QStringLiteral("<имя метки>"), this))
    , m_cmdOk(new QPushButton(QStringLiteral("OK"), this))
    , m_txtLabPlus(new QPlainTextEdit(this))
    , m_chkPln(new QCheckBox(QStringLiteral("pln"), this))
    , m_chkEnd(new QCheckBox(QStringLiteral("end"), this))
    , m_body(m_txtLabPlus)
{
    setObjectName(QStringLiteral("frmLoc"));
    setFixedSize(Twips::toPixels(4680), Twips::toPixels(1935));
    QLineEdit *colon = fixedText(QStringLiteral(":"), QRect(120, 120, 255, 285));
    colon->setObjectName(QStringLiteral("txtLab"));
    place({
        {m_txtLabName, "txtLabName", QRect(360, 120, 2415, 285)},
        {m_cmdOk, "cmdOk", QRect(2880, 135, 1695, 255)},
        {m_txtLabPlus, "txtLabPlus", QRect(120, 480, 4455, 855)},
        {m_chkPln, "chkPln", QRect(120, 1440, 735, 375)},
        {m_chkEnd, "chkEnd", QRect(840, 1440, 735, 375)},
    });

    m_body.setText(LocationWriter::initialBody());
    m_chkPln->setChecked(true);
    m_chkEnd->setChecked(true);
    // Enter is handled by the window itself; in the body it writes too.
    m_cmdOk->setAutoDefault(false);
    selectAllOnEntry(m_txtLabName);
    // QPlainTextEdit uses up Enter for a line break, so the window's keyPressEvent() would not see
    // it; the filter gets the key first.
    m_txtLabPlus->installEventFilter(this);

    connect(m_cmdOk, &QPushButton::clicked, this, &FrmLoc::write);
    // clicked, unlike toggled, is not emitted by setChecked(), so only the user's own clicks
    // replace the body.
    connect(m_chkPln, &QCheckBox::clicked, this, &FrmLoc::rebuildBody);
    connect(m_chkEnd, &QCheckBox::clicked, this, &FrmLoc::rebuildBody);
    useNarrowFont();
    // Read after useNarrowFont(), so that bold is added to the font the colon has by then.
    QFont bold = colon->font();
    bold.setBold(true);
    colon->setFont(bold);
}

void FrmLoc::rebuildBody()
{
    // Whatever was typed into the body gives way.
    m_body.setText(LocationWriter::body(m_chkPln->isChecked(), m_chkEnd->isChecked()));
}

// The state of "end" is not passed on: that box has its effect only through the body text it
// built.
void FrmLoc::write()
{
    LocationWriter::write(
        m_buffer, m_host, m_txtLabName->text(), m_body.text(), m_chkPln->isChecked());
    accept();
}

// Escape closes the window only from the two text fields; on the button or a check box it is
// swallowed. Enter on a check box does nothing either, and Enter in the body is handled by
// eventFilter().
void FrmLoc::keyPressEvent(QKeyEvent *event)
{
    const QWidget *focus = focusWidget();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (focus == m_txtLabName || focus == m_txtLabPlus)
            reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focus == m_txtLabName || focus == m_cmdOk)
            write();
        return;
    default:
        TitlelessDialog::keyPressEvent(event);
    }
}

bool FrmLoc::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtLabPlus && event->type() == QEvent::KeyPress) {
        // Enter in the body writes the location instead of starting a new line.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            write();
            // Ends the key's journey here; otherwise the body would also insert a line break after
            // the location was written.
            return true;
        }
    }
    return TitlelessDialog::eventFilter(watched, event);
}
