// The player window driven as a user drives it: buttons, links, input, keys,
// pauses, the inventory's actions, faults and missing labels with their lines,
// and the two "Квест" menu items that start it from the editor.
#include "ListRows.h"
#include "ModalDialog.h"
#include "WindowHarness.h"
#include "core/EditorBuffer.h"
#include "player/FrmPlayer.h"
#include "player/GameState.h"
#include "player/PlayerBrowser.h"
#include "player/StatePanel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeView>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A player window on a quest, seeded, shown, and settled at its first stop.
struct Game
{
    FrmPlayer window;

    explicit Game(const QString &quest, const QString &questFile = QString(), int fromLine = 0)
    {
        window.setSeed(1);
        window.setClock([] { return 43200.0; });
        window.show();
        window.play(quest, questFile, fromLine);
        settle();
    }
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 20000); }

    template<typename T>
    T *child(const QString &name) const
    {
        return window.findChild<T *>(name);
    }
    template<typename T>
    T *child(const char *name) const
    {
        return window.findChild<T *>(QLatin1String(name));
    }
    QString screen() const
    {
        return child<QTextBrowser>(QStringLiteral("txtScreen"))->toPlainText();
    }
    QStringList buttons() const
    {
        QStringList captions;
        for (int i = 0;; ++i) {
            auto *button = child<QPushButton>(QStringLiteral("cmdChoice(%1)").arg(i));
            if (!button)
                return captions;
            captions.append(button->text());
        }
    }
    void click(int button)
    {
        QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdChoice(%1)").arg(button)),
                          Qt::LeftButton);
        settle();
    }
    QStringList listed(const char *list) const
    {
        return listTexts(child<QListWidget>(QLatin1String(list)));
    }
};

} // namespace

class TestFrmPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aClickOnAButtonShowsTheNextLocation()
    {
        Game g(QStringLiteral(
            ":start\npln You stand in the <b>hall</b>.\nbtn room, Go & pln chained\n"
            "btn pln ok, <b>Look</b> ##38$ see\nend\n:room\npln A small room.\nend\n"));
        QCOMPARE(g.screen(), QStringLiteral("You stand in the hall.\nchained\n"));
        QCOMPARE(g.buttons(), (QStringList{QStringLiteral("Go "), QStringLiteral("Look && see")}));
        g.click(1); // code button: the text stays, the button goes
        QCOMPARE(g.screen(), QStringLiteral("You stand in the hall.\nchained\nok\n"));
        QCOMPARE(g.buttons(), QStringList{QStringLiteral("Go ")});
        g.click(0);
        QCOMPARE(g.screen(), QStringLiteral("A small room.\n"));
        QVERIFY(g.buttons().isEmpty());
        QCOMPARE(g.child<QLabel>("lblStatus")->text(),
                 QStringLiteral("Конец игры: выбирать больше нечего"));
    }

    void digitKeysChooseButtonsAndBackspaceStepsBack()
    {
        Game g(QStringLiteral(":start\npln Зал\nbtn a, Налево\nbtn b, Направо\nend\n"
                              ":a\npln Слева\nbtn start, Вернуться\nend\n"
                              ":b\npln Справа\nend\n"));
        g.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g.window));
        auto *back = g.child<QPushButton>("cmdBack");
        auto *status = g.child<QLabel>("lblStatus");
        QVERIFY(back);
        QVERIFY(!back->isVisible()); // nothing to step back to
        // A digit past the buttons chooses nothing.
        QTest::keyClick(&g.window, Qt::Key_3);
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("Зал\n"));
        QTest::keyClick(g.child<QTextBrowser>("txtScreen"), Qt::Key_2);
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("Справа\n"));
        QVERIFY(back->isVisible());
        QCOMPARE(back->text(), QStringLiteral("Назад"));

        QTest::keyClick(&g.window, Qt::Key_Backspace);
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("Зал\n"));
        QCOMPARE(g.buttons(), (QStringList{QStringLiteral("Налево"), QStringLiteral("Направо")}));
        QCOMPARE(status->text(), QStringLiteral("Шаг назад"));
        QVERIFY(!back->isVisible());

        // The next step takes the status of the step back with it.
        QTest::keyClick(&g.window, Qt::Key_1);
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("Слева\n"));
        QCOMPARE(status->text(), QString());
        QTest::mouseClick(back, Qt::LeftButton);
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("Зал\n"));
        QCOMPARE(status->text(), QStringLiteral("Шаг назад"));
    }

    void digitsAndBackspaceTypedIntoTheAnswerStayThere()
    {
        Game g(QStringLiteral(":start\nbtn ask, Спросить\nend\n"
                              ":ask\ninput n\npln n=#n$\nend\n"));
        QTest::keyClick(&g.window, Qt::Key_1);
        g.settle();
        auto *line = g.child<QLineEdit>("txtInput");
        QVERIFY(line->isVisible());
        QTest::keyClicks(line, QStringLiteral("12"));
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(line->text(), QStringLiteral("1"));
        QTest::keyClick(line, Qt::Key_Return);
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("n=1\n"));
    }

    void theStatePanelsCaptionsAreNotCut()
    {
        QString quest = QStringLiteral(":start\n");
        for (int i = 0; i < 1200; ++i)
            quest += QStringLiteral("v%1=%1\n").arg(i);
        Game g(quest + QStringLiteral("inv+ Меч\nbtn start, Снова\nend\n"));
        g.window.showStatePanel(true);
        QApplication::processEvents();
        auto *view = g.window.statePanel()->view();
        const QFontMetrics metrics = view->fontMetrics();
        QAbstractItemModel *model = view->model();
        for (int group = 0; group < model->rowCount(); ++group) {
            const QModelIndex index = model->index(group, 0);
            const QString caption = index.data().toString();
            const QFontMetrics shown(index.data(Qt::FontRole).value<QFont>());
            QVERIFY2(view->visualRect(index).width() >= shown.horizontalAdvance(caption),
                     qPrintable(caption));
        }
        QVERIFY(
            model->index(GameState::Variables, 0).data().toString().startsWith(u"Переменные (12"));
        QVERIFY(view->header()->sectionSize(0)
                    + metrics.horizontalAdvance(QStringLiteral("Значение"))
                <= view->viewport()->width());
    }

    void inputTakesTheAnswerTyped()
    {
        Game g(QStringLiteral("pln Your name?\ninput name\npln Hello, #name$!\nend\n"));
        auto *input = g.child<QLineEdit>("txtInput");
        QVERIFY(input->isVisible());
        QVERIFY(g.buttons().isEmpty());
        QTest::keyClicks(input, QStringLiteral("Vasya"));
        QTest::mouseClick(g.child<QPushButton>("cmdInput"), Qt::LeftButton);
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("Your name?\nHello, Vasya!\n"));
        QVERIFY(!input->isVisible());
        QVERIFY(g.buttons().isEmpty());

        // Enter answers too, and the answer may be any text.
        Game again(QStringLiteral("input name\npln Hello, #name$!\nend\n"));
        auto *line = again.child<QLineEdit>("txtInput");
        line->setText(QStringLiteral("Вася & Петя"));
        QTest::keyClick(line, Qt::Key_Return);
        again.settle();
        QCOMPARE(again.screen(), QStringLiteral("Hello, Вася & Петя!\n"));
    }

    void aLinkInTheTextIsClickable()
    {
        Game g(QStringLiteral(":s\npln Go [[north|n]] or [[look|pln You see a tree.]].\nend\n"
                              ":n\npln Cold north.\nend\n"));
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        auto *browser = g.child<QTextBrowser>("txtScreen");
        auto clickOn = [&](const QString &word) {
            QTextCursor cursor = browser->document()->find(word);
            QVERIFY(!cursor.isNull());
            cursor.setPosition(cursor.selectionStart() + 1);
            QTest::mouseClick(
                browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(cursor).center());
            g.settle();
        };
        clickOn(QStringLiteral("look"));
        QCOMPARE(g.screen(), QStringLiteral("Go north or look.\nYou see a tree.\n"));
        clickOn(QStringLiteral("look")); // a clicked code link is dead
        QCOMPARE(g.screen(), QStringLiteral("Go north or look.\nYou see a tree.\n"));
        clickOn(QStringLiteral("north"));
        QCOMPARE(g.screen(), QStringLiteral("Cold north.\n"));
    }

    void anAkurqGameShowsItsHtmlBlockAsHtml()
    {
        // The game folder's manifest starts the game in akurq.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile manifest(dir.filePath(QStringLiteral("manifest.json")));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        manifest.write(R"({"urq_mode": "akurq"})");
        manifest.close();
        Game g(QStringLiteral(":start\n<html>\n<b>Hi</b> ; note\n<a href=\"btn:next\">Go</a>\n"
                              "</html>\npln after\nend\n:next\npln there\nend\n"),
               dir.filePath(QStringLiteral("quest.qst")));
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        // The div is a block of its own, then the line break `pln` ends it with.
        QCOMPARE(g.screen(), QStringLiteral("Hi  Go\n\nafter\n"));
        auto *browser = g.child<QTextBrowser>("txtScreen");
        QTextCursor bold = browser->document()->find(QStringLiteral("Hi"));
        QVERIFY(!bold.isNull());
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
        QTextCursor link = browser->document()->find(QStringLiteral("Go"));
        QVERIFY(!link.isNull());
        QVERIFY(link.charFormat().isAnchor());
        link.setPosition(link.selectionStart() + 1);
        QTest::mouseClick(
            browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(link).center());
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("there\n"));
    }

    void anyKeyWaitsForAKeyAndPauseForItsTime()
    {
        Game g(
            QStringLiteral("pln Press a key\nanykey k\npln got #k$\npause 150\npln later\nend\n"));
        QVERIFY(g.child<QLabel>("lblAnyKey")->isVisible());
        QCOMPARE(g.screen(), QStringLiteral("Press a key\n"));
        // A key pressed while the text has the focus answers too.
        QTest::keyClick(g.child<QTextBrowser>("txtScreen"), Qt::Key_A);
        QVERIFY(!g.child<QLabel>("lblAnyKey")->isVisible());
        QTRY_VERIFY(g.screen().contains(QStringLiteral("got 97")));
        QVERIFY(g.window.isBusy()); // the pause is running: the window waits for it
        QVERIFY(!g.screen().contains(QStringLiteral("later")));
        QTRY_COMPARE(g.screen(), QStringLiteral("Press a key\ngot 97\nlater\n"));
    }

    void inventoryItemsOfferTheirActions()
    {
        Game g(QStringLiteral(":s\ninv+ Lamp\ninv+ 2, Big_Rock\npln hello\nend\n"
                              ":use_lamp\npln The lamp is lit.\nend\n"
                              ":use_big_rock_throw\npln Thrown. & inv- Big_Rock\nend\n"
                              ":use_big_rock_kick\npln Kicked.\nend\n"));
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        QCOMPARE(g.listed("lstInv"),
                 (QStringList{QStringLiteral("Lamp"), QStringLiteral("Big_Rock (2)")}));
        auto *list = g.child<QListWidget>("lstInv");
        auto *menu = g.child<QMenu>("mnuUses");
        clickRow(list, 1);
        QStringList actions;
        for (QAction *action : menu->actions())
            actions.append(action->text());
        QCOMPARE(
            actions,
            (QStringList{QStringLiteral("Big Rock: kick"), QStringLiteral("Big Rock: throw")}));
        menu->actions().at(1)->trigger();
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("hello\nThrown. \n"));
        QCOMPARE(g.listed("lstInv"),
                 (QStringList{QStringLiteral("Lamp"), QStringLiteral("Big_Rock")}));
        menu->close();
        clickRow(list, 0);
        QCOMPARE(menu->actions().size(), 1);
        menu->actions().at(0)->trigger();
        g.settle();
        QVERIFY(g.screen().endsWith(QStringLiteral("The lamp is lit.\n")));
    }

    void aQuestForAnotherPlayerIsNamedAndItsRulesApply()
    {
        // The switch shows in the status line; `goto` then moves current_loc,
        // visits count in the label's own variable, and a bare `use_inv` is the
        // whole inventory's action.
        Game g(QStringLiteral(":start\nurq_mode=\"ripurq\"\ninv+ Lamp\ngoto room\n"
                              ":room\npln room=#room$ cur=#current_loc$\nend\n"
                              ":use_inv\npln In the bag: #lamp$ lamp.\nend\n"));
        QCOMPARE(g.child<QLabel>("lblStatus")->text(), QStringLiteral("Правила плеера ripurq"));
        QCOMPARE(g.screen(), QStringLiteral("room=1 cur=room\n"));
        QVERIFY(QTest::qWaitForWindowExposed(&g.window));
        QCOMPARE(g.listed("lstInv"),
                 (QStringList{QStringLiteral("(весь инвентарь)"), QStringLiteral("Lamp")}));
        auto *menu = g.child<QMenu>("mnuUses");
        clickRow(g.child<QListWidget>("lstInv"), 0);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("inv: examine"));
        menu->actions().at(0)->trigger();
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("room=1 cur=room\nIn the bag: 1 lamp.\n"));
        menu->close();
        // A new game starts by the default rules again, until the quest switches.
        QTest::mouseClick(g.child<QPushButton>("cmdRestart"), Qt::LeftButton);
        g.settle();
        QCOMPARE(g.child<QLabel>("lblStatus")->text(), QStringLiteral("Правила плеера ripurq"));
    }

    void faultsAndMissingLabelsNameTheirLines()
    {
        Game g(
            QStringLiteral(":s\npln start\ngoto nowhere\nbtn loop, Loop\nend\n:loop\ngoto loop\n"));
        QCOMPARE(g.listed("lstNotices"),
                 QStringList{QStringLiteral("Строка 3: нет метки «nowhere», игра идёт дальше")});
        QCOMPARE(g.buttons(), QStringList{QStringLiteral("Loop")});
        g.window.setLinesPerSlice(5000);
        QTest::mouseClick(g.child<QPushButton>("cmdChoice(0)"), Qt::LeftButton);
        // A million lines in slices: the window keeps handling its events meanwhile.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, &ticker, [&ticks] { ++ticks; });
        ticker.start(0);
        g.settle();
        QVERIFY(ticks > 10);
        const QStringList notices = g.listed("lstNotices");
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices[1],
                 QStringLiteral("Строка 7: похоже на бесконечный цикл: 1000000 строк подряд без "
                                "остановки"));
        QCOMPARE(g.child<QLabel>("lblStatus")->text(),
                 QStringLiteral("Игра остановлена из-за ошибки в квесте"));

        QSignalSpy requested(&g.window, &FrmPlayer::lineRequested);
        auto *list = g.child<QListWidget>("lstNotices");
        clickRow(list, 0);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().first().toInt(), 3);
    }

    void restartPlaysAgainFromTheStart()
    {
        Game g(QStringLiteral(
            ":s\nn = n + 1\npln visit #n$\nbtn s2, Next\nend\n:s2\npln second\nend\n"));
        g.click(0);
        QCOMPARE(g.screen(), QStringLiteral("second\n"));
        QTest::mouseClick(g.child<QPushButton>("cmdRestart"), Qt::LeftButton);
        g.settle();
        QCOMPARE(g.screen(), QStringLiteral("visit 1\n"));
        QCOMPARE(g.buttons(), QStringList{QStringLiteral("Next")});
    }

    void theTitleNamesTheQuestFileAsWritten()
    {
        Game unsaved(QStringLiteral(":s\nend\n"));
        QCOMPARE(unsaved.window.windowTitle(), QStringLiteral("Tarvel: игра"));
        // "[*]" in a file name is no modified mark.
        Game g(QStringLiteral(":s\nend\n"), QStringLiteral("/quests/мой [*] квест.qst"));
        QCOMPARE(g.window.windowHandle()->title(),
                 QStringLiteral("Tarvel: игра [мой [*] квест.qst]"));
    }

    void picturesComeOnlyFromTheQuestFolder()
    {
        QTemporaryDir outer;
        const QString folder = outer.filePath(QStringLiteral("quest"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/pics")));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(folder + QStringLiteral("/pics/room.png")));
        QVERIFY(image.save(outer.filePath(QStringLiteral("secret.png"))));
        QVERIFY(QFile::link(outer.filePath(QStringLiteral("secret.png")),
                            folder + QStringLiteral("/link.png")));
        const QString questFile = folder + QStringLiteral("/game.qst");

        Game g(QStringLiteral("image pics\\room.png\nend\n"), questFile);
        auto *browser = g.child<PlayerBrowser>("txtScreen");
        const QVariant shown = browser->document()->resource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("pics\\room.png")));
        QCOMPARE(shown.value<QImage>().size(), QSize(4, 3));
        for (const QString &name :
             {QStringLiteral("../secret.png"),
              QStringLiteral("pics/../../secret.png"),
              QStringLiteral("link.png"),
              outer.filePath(QStringLiteral("secret.png")),
              QStringLiteral("file://") + outer.filePath(QStringLiteral("secret.png")),
              QStringLiteral("missing.png")}) {
            // Refused, yet a value: for an invalid one Qt would read the name itself.
            const QVariant refused
                = browser->loadResource(QTextDocument::ImageResource, QUrl(name));
            QVERIFY2(refused.isValid() && !refused.value<QImage>().isNull(), qPrintable(name));
            QVERIFY2(refused.value<QImage>().size() != QSize(4, 3), qPrintable(name));
        }
        QCOMPARE(
            browser
                ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pics/room.png")))
                .value<QImage>()
                .size(),
            QSize(4, 3));
        // A picture written into the quest as a data: URL reads no file.
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        const QUrl inlined(QStringLiteral("data:image/png;base64,")
                           + QString::fromLatin1(png.toBase64()));
        QCOMPARE(
            browser->loadResource(QTextDocument::ImageResource, inlined).value<QImage>().size(),
            QSize(4, 3));
    }

    void nothingOutsideTheQuestFolderIsRead()
    {
        // The player runs from another folder that holds a red picture under the
        // names the quest uses; the quest's own folder holds a green one, a pipe
        // (which would block whoever opens it), a link to /dev/zero (which would
        // never end) and a picture padded past the size cap.
        QTemporaryDir outer;
        const QString cwd = outer.filePath(QStringLiteral("cwd"));
        const QString folder = outer.filePath(QStringLiteral("quest"));
        QVERIFY(QDir().mkpath(cwd) && QDir().mkpath(folder));
        QImage red(60, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage green(60, 20, QImage::Format_RGB32);
        green.fill(Qt::green);
        const QString redFile = cwd + QStringLiteral("/red.png");
        QVERIFY(red.save(redFile));
        QVERIFY(red.save(folder + QStringLiteral("/big.png")));
        QVERIFY(QFile::resize(folder + QStringLiteral("/big.png"), 40 * 1024 * 1024));
        QVERIFY(green.save(folder + QStringLiteral("/ok.png")));
        QFile css(cwd + QStringLiteral("/red.css"));
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("p { background-color: #ff0000; }");
        css.close();
        const QByteArray pipe = QFile::encodeName(folder + QStringLiteral("/pipe.png"));
        QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.png")));

        // Whoever opens the pipe for reading is seen here, and let go at once.
        std::atomic<bool> testing{true};
        std::atomic<bool> pipeOpened{false};
        std::thread watcher([&] {
            while (testing) {
                const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    pipeOpened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const QString savedCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(cwd));
        const auto restore = qScopeGuard([&] {
            QDir::setCurrent(savedCwd);
            testing = false;
            watcher.join();
        });

        const QString url = QUrl::fromLocalFile(redFile).toString();
        const QString quest
            = QStringLiteral(
                  "pln <img src=\"red.png\" width=60 height=20>\n"
                  "pln <img src=\"%1\" width=60 height=20>\n"
                  "pln <img src=\"%2\" width=60 height=20>\n"
                  "pln <img src=\"file:red.png\" width=60 height=20>\n"
                  "pln <table background=\"%1\" width=60 height=20><tr><td>t</td></tr></table>\n"
                  "pln <table background=\"red.png\" width=60 "
                  "height=20><tr><td>t</td></tr></table>\n"
                  "pln <p style=\"background-image: url(%1)\">css</p>\n"
                  "pln <p style=\"background-image: url('red.png')\">css</p>\n"
                  "image = \"%1\"\n"
                  "pln <img src=\"/dev/zero\"><img src=\"zero.png\"><img src=\"pipe.png\">\n"
                  "pln <img src=\"big.png\" width=60 height=20>\n"
                  "pln <img src=\"ok.png\">\n"
                  "pln <p>sheet</p><link rel=\"stylesheet\" href=\"red.css\">\n"
                  "end\n")
                  .arg(redFile, url);
        Game g(quest, folder + QStringLiteral("/game.qst"));
        QVERIFY2(g.screen().contains(QStringLiteral("sheet")), qPrintable(g.screen()));
        auto *browser = g.child<PlayerBrowser>("txtScreen");
        const QImage shot = browser->viewport()->grab().toImage();
        int redPixels = 0;
        int greenPixels = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                redPixels += c.red() > 200 && c.green() < 60 && c.blue() < 60;
                greenPixels += c.green() > 200 && c.red() < 60 && c.blue() < 60;
            }
        }
        QCOMPARE(redPixels, 0);
        QVERIFY(greenPixels >= 60 * 20 / 2);                   // the quest's own picture shows
        QVERIFY(browser->verticalScrollBar()->maximum() == 0); // all of it was on the shot
        QVERIFY(!pipeOpened);
    }

    // ------------------------------------------------------------ from the editor

    void theQuestMenuPlaysTheEditorTextUnsavedChangesIncluded()
    {
        WindowHarness h;
        h.start();
        QMenu *quest = h.child<QMenu>("mQ");
        QStringList names;
        for (QAction *action : quest->actions())
            names.append(action->objectName());
        const qsizetype tarvel = names.indexOf(QStringLiteral("mTarvel"));
        QCOMPARE(names.mid(tarvel, 4),
                 (QStringList{QStringLiteral("mTarvel"),
                              QStringLiteral("mPlay"),
                              QStringLiteral("mPlayHere"),
                              QStringLiteral("mQST2EXE")}));
        QCOMPARE(h.action("mPlay")->text(), QStringLiteral("Играть в Tarvel"));
        QCOMPARE(h.action("mPlay")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
        QCOMPARE(h.action("mPlayHere")->text(), QStringLiteral("Играть отсюда"));
        QCOMPARE(h.action("mPlayHere")->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));

        h.window->buffer().setText(QStringLiteral(":start\r\npln Not saved yet\r\nend\r\n"));
        h.action("mPlay")->trigger();
        auto *player = h.window->findChild<FrmPlayer *>(QStringLiteral("frmPlayer"));
        QVERIFY(player);
        QVERIFY(player->isVisible());
        QTRY_VERIFY(!player->isBusy());
        auto *screen = player->findChild<QTextBrowser *>(QStringLiteral("txtScreen"));
        QCOMPARE(screen->toPlainText(), QStringLiteral("Not saved yet\n"));

        // Played again, the same window shows the new text.
        h.window->buffer().setText(QStringLiteral("pln Changed\r\nend\r\n"));
        h.action("mPlay")->trigger();
        QTRY_VERIFY(!player->isBusy());
        QCOMPARE(screen->toPlainText(), QStringLiteral("Changed\n"));
        QCOMPARE(h.window->findChildren<FrmPlayer *>().size(), 1);
    }

    void thePlayersOwnDialogsStandOverItAndLeaveItInFront()
    {
        WindowHarness h;
        const QString quest = h.path(QStringLiteral("hall.qst"));
        h.write(quest, ":start\r\npln Зал\r\nbtn start,Ждать\r\nend\r\n");
        FrmMain &w = h.start({quest});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        h.action("mPlay")->trigger();
        auto *player = w.findChild<FrmPlayer *>(QStringLiteral("frmPlayer"));
        QVERIFY(player);
        QTRY_VERIFY(!player->isBusy());
        const struct
        {
            const char *action;
            QString title;
        } commands[] = {
            {"mSaveGame", QStringLiteral("Сохранить игру")},
            {"mLoadGame", QStringLiteral("Загрузить игру")},
            {"mRecordWalk", QStringLiteral("Записать прохождение")},
        };
        for (const auto &c : commands) {
            // The editor in front, as a dialog over it would leave it.
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            h.dialogs.asked.clear();
            if (QString::fromLatin1(c.action) == QLatin1String("mLoadGame"))
                h.dialogs.answerOpen(std::nullopt);
            else
                h.dialogs.answerSave(std::nullopt);
            player->findChild<QAction *>(QLatin1String(c.action))->trigger();
            QCOMPARE(h.dialogs.asked.size(), 1);
            QCOMPARE(h.dialogs.asked[0].title, c.title);
            QCOMPARE(h.dialogs.asked[0].over, player);
            QTRY_COMPARE(QApplication::activeWindow(), player);
        }
        // The editor's own questions stand over the editor again.
        h.dialogs.answerOpen(std::nullopt);
        h.action("mUrq_dos")->trigger();
        QCOMPARE(h.dialogs.asked.constLast().over, nullptr);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void playHereStartsAtTheCaretsLocationWithEmptyState()
    {
        WindowHarness h;
        h.start();
        EditorBuffer &buffer = h.window->buffer();
        buffer.setText(
            QStringLiteral(":start\r\ngold = 5\r\ninv+ Key\r\npln At the start\r\nend\r\n"
                           ":cave\r\npln In the cave, gold=#gold$ loc=#current_loc$\r\n"
                           "btn start, Back\r\nend\r\n"));
        buffer.setSelStart(buffer.text().indexOf(QStringLiteral("In the cave")));
        h.action("mPlayHere")->trigger();
        auto *player = h.window->findChild<FrmPlayer *>(QStringLiteral("frmPlayer"));
        QVERIFY(player);
        QTRY_VERIFY(!player->isBusy());
        auto *screen = player->findChild<QTextBrowser *>(QStringLiteral("txtScreen"));
        QCOMPARE(screen->toPlainText(), QStringLiteral("In the cave, gold=0 loc=cave\n"));
        QCOMPARE(player->findChild<QListWidget *>(QStringLiteral("lstInv"))->count(), 0);

        // "Заново" starts at the same place again.
        QTest::mouseClick(player->findChild<QPushButton *>(QStringLiteral("cmdChoice(0)")),
                          Qt::LeftButton);
        QTRY_VERIFY(!player->isBusy());
        QCOMPARE(screen->toPlainText(), QStringLiteral("At the start\n"));
        QTest::mouseClick(player->findChild<QPushButton *>(QStringLiteral("cmdRestart")),
                          Qt::LeftButton);
        QTRY_VERIFY(!player->isBusy());
        QCOMPARE(screen->toPlainText(), QStringLiteral("In the cave, gold=0 loc=cave\n"));
    }

    void playHereOffersTheStateTheAuthorLastSet()
    {
        WindowHarness h;
        h.start();
        EditorBuffer &buffer = h.window->buffer();
        buffer.setText(QStringLiteral(":start\r\npln At the start\r\nend\r\n"
                                      ":cave\r\npln In the cave, gold=#gold$ keys=#key$\r\n"
                                      "btn start, Back\r\nend\r\n"));
        buffer.setSelStart(buffer.text().indexOf(QStringLiteral("In the cave")));
        // Nothing set yet: the game starts at once, with nothing.
        h.action("mPlayHere")->trigger();
        auto *player = h.window->findChild<FrmPlayer *>(QStringLiteral("frmPlayer"));
        QTRY_VERIFY(!player->isBusy());
        auto *screen = player->findChild<QTextBrowser *>(QStringLiteral("txtScreen"));
        QCOMPARE(screen->toPlainText(), QStringLiteral("In the cave, gold=0 keys=0\n"));
        QVERIFY(player->setState(QStringLiteral("gold"), QStringLiteral("7")));
        QVERIFY(player->setState(QStringLiteral("inv_Key"), QStringLiteral("2")));
        QVERIFY(player->setState(QStringLiteral("gold"), QStringLiteral("9")));

        // The dialog offers what was set last; "Играть" starts with it.
        QString offered;
        auto run = ModalDialog::whenShown(QStringLiteral("dlgStartState"), [&](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Играть отсюда"));
            offered = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtStartState"))
                          ->toPlainText();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdPlay")),
                              Qt::LeftButton);
        });
        h.action("mPlayHere")->trigger();
        QVERIFY(run->shown && !run->closedByTest);
        QCOMPARE(offered, QStringLiteral("gold = 9\ninv_Key = 2"));
        QTRY_VERIFY(!player->isBusy());
        QCOMPARE(screen->toPlainText(), QStringLiteral("In the cave, gold=9 keys=2\n"));
        QCOMPARE(player->findChild<QListWidget *>(QStringLiteral("lstInv"))->item(0)->text(),
                 QStringLiteral("Key (2)"));
        // "Заново" starts with the same state.
        QTest::mouseClick(player->findChild<QPushButton *>(QStringLiteral("cmdRestart")),
                          Qt::LeftButton);
        QTRY_VERIFY(!player->isBusy());
        QCOMPARE(screen->toPlainText(), QStringLiteral("In the cave, gold=9 keys=2\n"));

        // Kept in tarvel.conf for a new window; "Без состояния" starts empty.
        const QString conf = QDir(h.dir.path()).filePath(QStringLiteral("tarvel.conf"));
        QVERIFY(QFileInfo::exists(conf));
        const QString quest = buffer.text();
        h.window.reset();
        h.start();
        h.window->buffer().setText(quest);
        h.window->buffer().setSelStart(quest.indexOf(QStringLiteral("In the cave")));
        run = ModalDialog::whenShown(QStringLiteral("dlgStartState"), [&](QDialog *dialog) {
            offered = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtStartState"))
                          ->toPlainText();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdEmptyState")),
                              Qt::LeftButton);
        });
        h.action("mPlayHere")->trigger();
        QVERIFY(run->shown && !run->closedByTest);
        QCOMPARE(offered, QStringLiteral("gold = 9\ninv_Key = 2"));
        player = h.window->findChild<FrmPlayer *>(QStringLiteral("frmPlayer"));
        QTRY_VERIFY(!player->isBusy());
        QCOMPARE(player->findChild<QTextBrowser *>(QStringLiteral("txtScreen"))->toPlainText(),
                 QStringLiteral("In the cave, gold=0 keys=0\n"));
    }

    void aClickOnANoticePutsTheCaretOnItsLine()
    {
        WindowHarness h;
        h.start();
        EditorBuffer &buffer = h.window->buffer();
        buffer.setText(QStringLiteral(":start\r\n\r\n  pln one\r\ngoto nowhere\r\nend\r\n"));
        h.action("mPlay")->trigger();
        auto *player = h.window->findChild<FrmPlayer *>(QStringLiteral("frmPlayer"));
        QTRY_VERIFY(!player->isBusy());
        auto *notices = player->findChild<QListWidget *>(QStringLiteral("lstNotices"));
        QCOMPARE(notices->count(), 1);
        QVERIFY(notices->item(0)->text().startsWith(QStringLiteral("Строка 4:")));
        clickRow(notices, 0);
        QCOMPARE(buffer.selStart(), int(buffer.text().indexOf(QStringLiteral("goto nowhere"))));
    }
};

QTEST_MAIN(TestFrmPlayer)
#include "test_frmplayer.moc"
