/*
 * Keeps the captions of the label menu in step with the selected label and inserts them at the
 * caret. setEntry() stores the finished text on each action, and the triggered handlers insert
 * just that, so it has to run before popup() for the menu to refer to a newly selected label.
 */
#include "panels/LabelReferenceMenu.h"

#include "core/EditorBuffer.h"
#include "panels/MenuCaptions.h"

#include <QAction>
#include <QMenu>

namespace {
const QString kNamePlaceholder = QStringLiteral("<имя>");
} // namespace

LabelReferenceMenu::LabelReferenceMenu(QMenu *MLoc, EditorBuffer &buffer, QObject *parent)
    : QObject(parent)
    , m_MLoc(MLoc)
    , m_buffer(buffer)
    , m_menLab(menuItem(MLoc, "menLab"))
    , m_menbtn(menuItem(MLoc, "menbtn"))
    , m_menGoto(menuItem(MLoc, "menGoto"))
    , m_menProc(menuItem(MLoc, "menProc"))
    , m_menCount(menuItem(MLoc, "menCount"))
{
    for (QAction *item : {m_menLab, m_menGoto, m_menProc, m_menCount}) {
        connect(item, &QAction::triggered, this, [this, item] {
            insertCaptionAtCaret(m_buffer, item);
        });
    }
    // For the label "дом" the caption is "btn дом, <имя>", 14 characters. Inserted at 0 it leaves
    // the caret at 14, so the selection starts at 14 - 5 = 9 and covers the 5 characters of
    // "<имя>".
    connect(m_menbtn, &QAction::triggered, this, [this] {
        insertCaptionAtCaret(m_buffer, m_menbtn);
        // The placeholder for the button's caption ends the text: select it so
        // that typing replaces it.
        m_buffer.setSelStart(m_buffer.selStart() - int(kNamePlaceholder.size()));
        m_buffer.setSelLength(int(kNamePlaceholder.size()));
    });
}

void LabelReferenceMenu::setEntry(const QString &entry)
{
    // Drops the colon, so ":дом" becomes "дом"; an empty entry gives an empty name.
    const QString name = entry.mid(1);
    setInsertCaption(m_menLab, name);
    setInsertCaption(m_menbtn,
                     QStringLiteral("btn ") + name + QStringLiteral(", ") + kNamePlaceholder);
    setInsertCaption(m_menGoto, QStringLiteral("goto ") + name);
    setInsertCaption(m_menProc, QStringLiteral("proc ") + name);
    setInsertCaption(m_menCount, QStringLiteral("count_") + name);
}

void LabelReferenceMenu::popup(const QPoint &globalPos)
{
    m_MLoc->exec(globalPos);
}
