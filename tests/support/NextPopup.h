#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// What a pop-up menu offered when it opened: every item's caption, and the
// captions of those that were enabled (separators left out).
struct PopupSeen
{
    QStringList offered;
    QStringList enabled;
};

// In the pop-up menu that the next step opens, notes what it offers into
// `seen` and chooses the first item `pick` takes, or closes the menu when it
// takes none.
inline void chooseInNextPopup(std::function<bool(const QAction *)> pick, PopupSeen *seen)
{
    QTimer::singleShot(0, [pick = std::move(pick), seen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            qWarning("no pop-up menu open");
            return;
        }
        *seen = {};
        for (const QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            seen->offered.append(a->text());
            if (a->isEnabled())
                seen->enabled.append(a->text());
        }
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator() && pick(a)) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        menu->close();
    });
}

// The item named `name`.
inline std::function<bool(const QAction *)> itemNamed(const QString &name)
{
    return [name](const QAction *a) {
        return a->objectName() == name;
    };
}

// The item captioned `caption`.
inline std::function<bool(const QAction *)> itemCaptioned(const QString &caption)
{
    return [caption](const QAction *a) {
        return a->text() == caption;
    };
}

// No item: the menu is only looked at, then closed.
inline std::function<bool(const QAction *)> noItem()
{
    return [](const QAction *) {
        return false;
    };
}
