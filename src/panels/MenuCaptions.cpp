#include "panels/MenuCaptions.h"

#include "core/EditorBuffer.h"
#include "core/MenuText.h"

#include <QAction>
#include <QMenu>

QAction *menuItem(const QMenu *menu, const char *name)
{
    QAction *item = menu->findChild<QAction *>(QLatin1String(name));
    if (!item)
        qFatal("menu %s has no item %s", qPrintable(menu->objectName()), name);
    return item;
}

void setInsertCaption(QAction *item, const QString &caption)
{
    item->setData(caption);
    item->setText(literalMenuText(caption));
}

QString insertCaption(const QAction *item)
{
    // Until the first rewrite the item inserts the caption it was built with.
    const QVariant written = item->data();
    return written.isValid() ? written.toString() : item->text();
}

void insertCaptionAtCaret(EditorBuffer &buffer, const QAction *item)
{
    buffer.setFocus();
    buffer.setSelText(insertCaption(item));
}
