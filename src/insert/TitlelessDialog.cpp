/*
 * Gives frameless dialogs their surface, border, control placement and font, through helpers that
 * derived classes call. Controls come first: place() sets their pixel geometry, and
 * useNarrowFont() reaches just the children that exist when it runs. Text boxes given to
 * selectAllOnEntry() get an event filter that selects their text on focus.
 */
#include "insert/TitlelessDialog.h"

#include "core/Colours.h"
#include "core/SurfaceDrag.h"
#include "core/Twips.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

TitlelessDialog::TitlelessDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    Colours::fill(this, Colours::inactive());
    new SurfaceDrag(this);
}

void TitlelessDialog::centreOver(const QWidget *owner)
{
    // The dialog's size must be final here, as half of it is subtracted: over an 800 by 600 window
    // at 0,0, a 300 by 200 dialog goes to 249,199.
    const QRect area = owner->window()->frameGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TitlelessDialog::place(std::initializer_list<Control> controls)
{
    for (const Control &c : controls) {
        c.widget->setObjectName(QLatin1String(c.name));
        c.widget->setGeometry(Twips::toPixels(QRectF(c.twips)));
    }
}

QLineEdit *TitlelessDialog::fixedText(const QString &text, const QRect &twips)
{
    auto *edit = new QLineEdit(text, this);
    edit->setReadOnly(true);
    // Read-only alone would still let the box take the focus; disabled, it takes none.
    edit->setEnabled(false);
    edit->setAlignment(Qt::AlignCenter);
    edit->setGeometry(Twips::toPixels(QRectF(twips)));
    return edit;
}

void TitlelessDialog::useNarrowFont()
{
    // Set on each control: a style sheet of the main window stops fonts from
    // passing from the dialog to its children.
    QFont font = this->font();
    font.setStretch(QFont::Condensed);
    font.setPointSize(8);
    setFont(font);
    for (QWidget *child : findChildren<QWidget *>())
        child->setFont(font);
}

namespace {

// Selects a text box's whole text as it gets the focus.
class SelectAllOnEntry : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            select(static_cast<QLineEdit *>(watched), static_cast<QFocusEvent *>(event)->reason());
        // The event goes on to the box, which still needs it to show its caret.
        return false;
    }

private:
    static void select(QLineEdit *edit, Qt::FocusReason reason)
    {
        // Back from the box's own context menu, the user's selection stays.
        if (reason == Qt::PopupFocusReason)
            return;
        if (reason != Qt::MouseFocusReason) {
            edit->selectAll();
            return;
        }
        // The timer fires after the click has been handled. By then the focus may have moved on,
        // hence the check; `edit` as context cancels the call if the box is destroyed.
        QTimer::singleShot(0, edit, [edit] {
            if (edit->hasFocus())
                edit->selectAll();
        });
    }
};

} // namespace

void TitlelessDialog::selectAllOnEntry(QLineEdit *edit)
{
    // The filter is the box's child and is deleted with it.
    edit->installEventFilter(new SelectAllOnEntry(edit));
}

void TitlelessDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without
    // the adjustment the right and bottom edges would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
