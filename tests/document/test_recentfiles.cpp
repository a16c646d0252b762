// The recent-file entries of the "Квест" menu, driven through the real window
// with real files, and read back from tarvel.ini.
#include "WindowHarness.h"
#include "app/Settings.h"
#include "core/Cp1251.h"
#include "core/Text.h"

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
using Answer = Dialogs::Answer;

// A quest file in the harness's folder holding `text`.
QString quest(const WindowHarness &h, const QString &name, const QString &text = QString())
{
    const QString file = h.path(name);
    h.write(file, Cp1251::encode(text.isEmpty() ? QStringLiteral(":") + name : text));
    return file;
}

// What the ten entries show, "" for a hidden one.
QStringList shownEntries(const WindowHarness &h)
{
    QStringList shown;
    for (int i = 1; i <= 10; ++i) {
        QAction *entry = h.action(qPrintable(QStringLiteral("mLast(%1)").arg(i)));
        shown.append(entry && entry->isVisible() ? entry->text() : QStringLiteral("<hidden>"));
    }
    return shown;
}

// Lines 15 to 24 of tarvel.ini.
QStringList savedEntries(const WindowHarness &h)
{
    return splitCrLf(SettingsFile::decode(h.read(h.iniPath()))).mid(14);
}

// The entries as the menu shows them and the settings file holds them.
void expectEntries(const WindowHarness &h, const QStringList &paths)
{
    QStringList shown, saved;
    for (int i = 0; i < 10; ++i) {
        const QString path = paths.value(i);
        shown.append(path.isEmpty() ? QStringLiteral("<hidden>") : path);
        saved.append(path.isEmpty() ? QStringLiteral("[пусто]") : path);
    }
    QCOMPARE(shownEntries(h), shown);
    QCOMPARE(savedEntries(h), saved);
}

void openThroughTheDialog(WindowHarness &h, const QString &path)
{
    h.dialogs.answerOpen(path);
    h.action("mOpenQ")->trigger();
}

// Starts the window with these entries in tarvel.ini.
FrmMain &startWithEntries(WindowHarness &h, const QStringList &paths)
{
    TarvelSettings settings;
    for (int i = 0; i < paths.size(); ++i)
        settings.lastFiles[i] = paths[i];
    h.write(h.iniPath(), SettingsFile::encode(SettingsFile::write(settings)));
    return h.start();
}

QStringList tenQuests(const WindowHarness &h)
{
    QStringList paths;
    for (int i = 1; i <= 10; ++i)
        paths.append(quest(h, QStringLiteral("q%1.qst").arg(i)));
    return paths;
}

void chooseEntry(const WindowHarness &h, int entry)
{
    h.action(qPrintable(QStringLiteral("mLast(%1)").arg(entry)))->trigger();
}

// Starts with two entries and opens the first, then types "typed " into it.
FrmMain &editFirstOfTwo(WindowHarness &h, const QString &first, const QString &second)
{
    FrmMain &w = startWithEntries(h, {first, second});
    chooseEntry(h, 1);
    w.buffer().setSelText(QStringLiteral("typed "));
    return w;
}
} // namespace

class TestRecentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openedQuestsGoOnTopAndTheEleventhDropsTheOldest()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        QStringList opened;
        for (int i = 1; i <= 11; ++i) {
            opened.prepend(quest(h, QStringLiteral("q%1.qst").arg(i)));
            openThroughTheDialog(h, opened.first());
        }
        QCOMPARE(w.document().curFile(), opened.first());
        expectEntries(h, opened.mid(0, 10)); // q11 down to q2: q1 dropped out

        // The next start reads them back.
        h.start();
        expectEntries(h, opened.mid(0, 10));

        // A quest from the command line goes on top as well.
        const QString fromCommandLine = quest(h, QStringLiteral("arg.qst"));
        h.start({fromCommandLine});
        opened.prepend(fromCommandLine);
        expectEntries(h, opened.mid(0, 10));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void registeringAListedQuestOpensItAgainThroughItsEntry_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QList<int>>("order"); // the former entries, top first
        QTest::newRow("entry 4") << 4 << QList<int>{4, 1, 2, 3, 5, 6, 7, 8, 9, 10};
        QTest::newRow("entry 1") << 1 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    }
    void registeringAListedQuestOpensItAgainThroughItsEntry()
    {
        QFETCH(int, entry);
        QFETCH(QList<int>, order);
        WindowHarness h;
        const QStringList paths = tenQuests(h);
        FrmMain &w = startWithEntries(h, paths);
        QSignalSpy textSets(h.child<QWidget>("txt1"), SIGNAL(textChanged()));

        openThroughTheDialog(h, paths[entry - 1]);
        const qsizetype listedLoad = textSets.count();
        QCOMPARE(w.document().curFile(), paths[entry - 1]);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + paths[entry - 1] + QLatin1Char(']'));
        QStringList expected;
        for (int former : order)
            expected.append(paths[former - 1]);
        expectEntries(h, expected);

        // It was loaded twice, by the dialog and through its entry; the second
        // reading found the text the editor already shows, so the editor's text
        // was built once, as for an unlisted quest. The caret is at the start
        // and there is nothing to undo, as after any load.
        auto *edit = h.child<QPlainTextEdit>("txt1");
        QCOMPARE(w.buffer().text(), QString::fromLatin1(h.read(paths[entry - 1])));
        QCOMPARE(w.buffer().selStart(), 0);
        QVERIFY(!edit->document()->isUndoAvailable());
        openThroughTheDialog(h, quest(h, QStringLiteral("other.qst")));
        const qsizetype unlistedLoad = textSets.count() - listedLoad;
        QVERIFY(unlistedLoad > 0);
        QCOMPARE(listedLoad, unlistedLoad);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void choosingAnEntryOpensItAndMovesItToTheTop()
    {
        WindowHarness h;
        const QStringList paths = tenQuests(h);
        FrmMain &w = startWithEntries(h, paths);
        const QString folderBefore = w.settings().parQST;
        auto *lLab = h.child<QListWidget>("lLab");
        lLab->addItem(QStringLiteral("stale"));

        chooseEntry(h, 3);
        QCOMPARE(w.buffer().text(), QStringLiteral(":q3.qst"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvel [") + paths[2] + QLatin1Char(']'));
        // The panels are scanned anew.
        QCOMPARE(lLab->count(), 1);
        QCOMPARE(lLab->item(0)->text(), QStringLiteral(":q3.qst"));
        QStringList moved = paths;
        moved.move(2, 0);
        expectEntries(h, moved);

        // Entry 1 is read again from the disk; the order stays.
        h.write(paths[2], "changed on disk");
        chooseEntry(h, 1);
        QCOMPARE(w.buffer().text(), QStringLiteral("changed on disk"));
        expectEntries(h, moved);
        QCOMPARE(w.settings().parQST, folderBefore);
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    void aMissingFileIsReportedAndChangesNothing()
    {
        WindowHarness h;
        const QString kept = quest(h, QStringLiteral("kept.qst"));
        const QString gone = quest(h, QStringLiteral("gone.qst"));
        FrmMain &w = editFirstOfTwo(h, kept, gone);
        QVERIFY(QFile::remove(gone));
        const QString title = w.windowTitle();

        h.dialogs.answerMessage(Answer::Ok);
        chooseEntry(h, 2);
        QCOMPARE(h.dialogs.asked.size(), 1);
        const auto &asked = h.dialogs.asked.constFirst();
        QCOMPARE(asked.text,
                 QStringLiteral("Файл по адресу '") + gone
                     + QStringLiteral("' перемещен, переименован или не существует! Вы недавно "
                                      "диск форматировали?"));
        QCOMPARE(asked.title, QStringLiteral("О Ш И Б К А"));
        QCOMPARE(asked.icon, Dialogs::Icon::Error);
        QCOMPARE(asked.buttons, Dialogs::Buttons::Ok);
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.buffer().text(), QStringLiteral("typed :kept.qst"));
        expectEntries(h, {kept, gone});

        // "Записать" still writes the quest that was open.
        h.openMenu("mQ");
        h.action("mSaveQ")->trigger();
        QCOMPARE(h.read(kept), QByteArray("typed :kept.qst"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void unsavedChangesAreAskedAboutFirst()
    {
        WindowHarness h;
        const QString current = quest(h, QStringLiteral("current.qst"));
        const QString next = quest(h, QStringLiteral("next.qst"));
        FrmMain &w = editFirstOfTwo(h, current, next);

        h.dialogs.answerMessage(Answer::Cancel);
        chooseEntry(h, 2);
        QCOMPARE(h.dialogs.asked.constLast().text,
                 QStringLiteral("Текст, вроде, изменялся... Может все же сохранить его?"));
        QCOMPARE(w.document().curFile(), current); // kept, with its changes
        QCOMPARE(w.buffer().text(), QStringLiteral("typed :current.qst"));
        expectEntries(h, {current, next});

        h.dialogs.answerMessage(Answer::Yes);
        chooseEntry(h, 2);
        QCOMPARE(h.read(current), QByteArray("typed :current.qst"));
        QCOMPARE(w.document().curFile(), next);
        expectEntries(h, {next, current});
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void pathsDifferingInCaseAreSeparateEntries()
    {
        WindowHarness h;
        const QString upper = quest(h, QStringLiteral("Game.qst"));
        const QString lower = quest(h, QStringLiteral("game.qst"));
        h.start();
        openThroughTheDialog(h, upper);
        openThroughTheDialog(h, lower);
        expectEntries(h, {lower, upper});
    }

    void anEmptyListShowsBothSeparators()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        expectEntries(h, {});
        QAction *s7 = h.action("s7");
        QAction *s17 = h.action("s17");
        QVERIFY(s7->isVisible() && s17->isVisible());

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *menu = h.child<QMenu>("mQ");
        menu->popup(w.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // s7, then s17 right below it, then "Выход".
        const QRect first = menu->actionGeometry(s7);
        const QRect second = menu->actionGeometry(s17);
        const QRect exit = menu->actionGeometry(h.action("mEx"));
        QVERIFY(first.height() > 0 && second.height() > 0);
        QCOMPARE(second.top(), first.bottom() + 1);
        QCOMPARE(exit.top(), second.bottom() + 1);
        menu->close();
    }

    void pathsShowAsWritten()
    {
        WindowHarness h;
        QDir(h.dir.path()).mkdir(QStringLiteral("Tom & Jerry"));
        const QString file = quest(h, QStringLiteral("Tom & Jerry/q\tw.qst"));
        h.start();
        openThroughTheDialog(h, file);
        QAction *entry = h.action("mLast(1)");
        // "&" in a menu text underlines the next letter; doubled it shows as itself.
        // A tab would start the column of shortcut keys: it shows as a space.
        QCOMPARE(entry->text(),
                 QString(file)
                     .replace(QLatin1Char('&'), QStringLiteral("&&"))
                     .replace(QLatin1Char('\t'), QLatin1Char(' ')));
        QVERIFY(entry->shortcut().isEmpty());
        QCOMPARE(savedEntries(h).constFirst(), file);
        // Choosing the entry opens the file of the real name.
        h.action("Mnew")->trigger();
        entry->trigger();
        QCOMPARE(h.window->document().curFile(), file);
    }
};

QTEST_MAIN(TestRecentFiles)
#include "test_recentfiles.moc"
