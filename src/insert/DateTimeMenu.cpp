/*
 * Fills a menu with one action for each date and time form and writes the chosen form over the
 * editor's selection. The form's number ties caption, object name, action and text together. The
 * clock is read anew at each refresh and each insertion, so the text written can be later than the
 * caption shown.
 */
#include "insert/DateTimeMenu.h"

#include "core/EditorBuffer.h"

#include <QLocale>
#include <QMenu>

DateTimeMenu::DateTimeMenu(QMenu *menu, EditorBuffer &buffer, Clock clock, QObject *parent)
    : QObject(parent)
    , m_buffer(buffer)
    , m_clock(std::move(clock))
{
    // The row order must follow DateTimeTexts::Form, as the index is cast to it below: row 2
    // becomes HourMinute.
    const struct
    {
        const char *name;
        const char *caption;
    } items[DateTimeTexts::FormCount] = {
        {"mDate(0)", "день.месяц.год"},
        {"mDate(1)", "месяц день"},
        {"mTime(0)", "часы:минуты"},
        {"mTime(1)", "часы:минуты:секунды"},
        {"mTIMEnDATE", "[дд.мм.гг чч.мм]"},
    };
    for (int i = 0; i < DateTimeTexts::FormCount; ++i) {
        QAction *action = menu->addAction(QString::fromUtf8(items[i].caption));
        action->setObjectName(QLatin1String(items[i].name));
        const auto form = DateTimeTexts::Form(i);
        connect(action, &QAction::triggered, this, [this, form] { insert(form); });
        m_items[i] = action;
    }
}

void DateTimeMenu::refreshCaptions()
{
    const QDateTime now = m_clock();
    const QLocale locale;
    for (int i = 0; i < DateTimeTexts::FormCount; ++i)
        m_items[i]->setText(DateTimeTexts::text(DateTimeTexts::Form(i), now, locale));
}

void DateTimeMenu::insert(DateTimeTexts::Form form)
{
    m_buffer.setSelText(DateTimeTexts::text(form, m_clock(), QLocale()));
}
