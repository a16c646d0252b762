#pragma once

#include <QDialog>
#include <QRect>

#include <initializer_list>

class QLineEdit;

// A small grey tool window without a title bar, taskbar entry or window
// buttons, with a thin border, that moves when its surface is dragged: the
// look the link and location editors share. Places are given in twips.
class TitlelessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TitlelessDialog(QWidget *parent = nullptr);

    // Centres the dialog over the window of `owner`.
    void centreOver(const QWidget *owner);

protected:
    struct Control
    {
        QWidget *widget;
        const char *name;
        QRect twips; // left, top, width, height
    };

    // Names the controls and puts them in their places.
    static void place(std::initializer_list<Control> controls);
    // A disabled, read-only, centred text box showing `text`.
    QLineEdit *fixedText(const QString &text, const QRect &twips);
    // Once every control exists: a narrow sans font on each, so that their text
    // fits the sizes the twips give.
    void useNarrowFont();
    // From now on the box's whole text is selected whenever it gets the focus;
    // after a click, once the click is done (it would otherwise put the caret
    // where it landed).
    static void selectAllOnEntry(QLineEdit *edit);

    void paintEvent(QPaintEvent *event) override;
};
