#include "app/QtDialogs.h"

#include <QApplication>
#include <QFontDialog>
#include <QListView>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

TEST(QtDialogs, TurnsBarSeparatedFiltersIntoQtNameFilters)
{
    const struct
    {
        QString filter;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("Quests (*.qst)|*.qst|All Files(*.*)|*.*|"),
         {QStringLiteral("Quests (*.qst)"), QStringLiteral("All Files (*)")}},
        // The description need not name the pattern it lists.
        {QStringLiteral("*.exe|*.com|All Files(*.*)|*.*|"),
         {QStringLiteral("*.exe (*.com)"), QStringLiteral("All Files (*)")}},
        {QStringLiteral("Quests (*.qst)|*.qst|Texts (*.txt)|*.txt|"),
         {QStringLiteral("Quests (*.qst)"), QStringLiteral("Texts (*.txt)")}},
        {QStringLiteral("Pictures|*.png;*.bmp|"), {QStringLiteral("Pictures (*.png *.bmp)")}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtDialogs::nameFilters(c.filter), c.expected) << c.filter.toStdString();
}

namespace {
// Runs `steps` on the first modal dialog shown from now on, then closes it.
void onNextModal(std::function<void(QDialog *)> steps)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, steps] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        steps(dialog);
        dialog->reject();
    });
    poll->start();
}
} // namespace

TEST(QtDialogs, TheFontDialogStartsAtThePresetFamilySizeAndStyle)
{
    // The plain face of DejaVu Sans Mono is called "Book", not "Regular".
    const QFont plain(QStringLiteral("DejaVu Sans Mono"), 11);
    const QFontInfo shown(plain);
    if (shown.family() != QStringLiteral("DejaVu Sans Mono"))
        GTEST_SKIP() << "DejaVu Sans Mono (fonts-dejavu-core) is not installed";
    QtDialogs dialogs;
    QStringList lists;
    QFont current;
    onNextModal([&](QDialog *dialog) {
        current = static_cast<QFontDialog *>(dialog)->currentFont();
        for (const QListView *list : dialog->findChildren<QListView *>())
            lists.append(list->objectName() + u'=' + list->currentIndex().data().toString());
    });
    EXPECT_EQ(dialogs.chooseFont({shown.family(), 11, shown.styleName()}), std::nullopt);
    EXPECT_EQ(shown.styleName(), QStringLiteral("Book"));
    EXPECT_TRUE(lists.contains(QStringLiteral("=Book"))) << lists.join(u',').toStdString();
    EXPECT_FALSE(current.bold());
    EXPECT_EQ(current.style(), QFont::StyleNormal);
}

TEST(QtDialogs, BoxesAndFileDialogsStandOverTheWindowAskedFor)
{
    QWidget main;
    QWidget other;
    main.show();
    other.show();
    QtDialogs dialogs(&main);
    QList<QWidget *> parents;
    const auto parentOfNext = [&] {
        onNextModal([&](QDialog *dialog) { parents.append(dialog->parentWidget()); });
    };
    parentOfNext();
    dialogs.openFile({QStringLiteral("Где?"), QString(), QString(), QString()});
    {
        const Dialogs::Over over(dialogs, &other);
        parentOfNext();
        dialogs.saveFile({QStringLiteral("Сохранить игру"), QString(), QString(), QString()});
        parentOfNext();
        dialogs.message(QStringLiteral("?"), Dialogs::Buttons::YesNo, Dialogs::Icon::None, {});
    }
    parentOfNext();
    dialogs.message(QStringLiteral("?"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {});
    EXPECT_EQ(parents, (QList<QWidget *>{&main, &other, &other, &main}));
}
