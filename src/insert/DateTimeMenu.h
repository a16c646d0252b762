#pragma once

#include "insert/DateTimeTexts.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <functional>

class EditorBuffer;
class QAction;
class QMenu;

// The items of "Дата/время": `mDate(0)`, `mDate(1)`, `mTime(0)`, `mTime(1)` and
// `mTIMEnDATE`. Each shows the text it writes, as of the last refresh of the
// captions, and writes that form computed anew at the caret.
class DateTimeMenu : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Adds the five items to `menu` with their design-time captions.
    DateTimeMenu(QMenu *menu, EditorBuffer &buffer, Clock clock, QObject *parent = nullptr);

    // Sets every caption to the current text of its form (in the default locale).
    void refreshCaptions();
    // Writes a form over the editor's selection.
    void insert(DateTimeTexts::Form form);

    QAction *item(DateTimeTexts::Form form) const { return m_items[form]; }

private:
    EditorBuffer &m_buffer;
    Clock m_clock;
    std::array<QAction *, DateTimeTexts::FormCount> m_items{};
};
