// The player window as an author play-tests with it: stepping back, saved
// games, and a recorded walk that tarvel-cli then replays.
#include "CliRun.h"
#include "ScriptedDialogs.h"
#include "core/Cp1251.h"
#include "core/TextFile.h"
#include "player/FrmPlayer.h"
#include "player/GameStateModel.h"
#include "player/StatePanel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeView>

namespace {

// Random gold on every move, a visit count, an item, an input and a key: what
// stepping back and a saved game must bring back exactly.
const QString kQuest = QStringLiteral(":start\r\n"
                                      "gold=gold+rnd10\r\n"
                                      "pln Зал. Золото: #gold$, визит #count_start$.\r\n"
                                      "btn start,Ждать\r\n"
                                      "btn shop,В лавку\r\n"
                                      "end\r\n"
                                      ":shop\r\n"
                                      "inv+ Лампа\r\n"
                                      "pln Лавка: монета #rnd100$.\r\n"
                                      "input name\r\n"
                                      "pln Здравствуй, #name$.\r\n"
                                      "anykey k\r\n"
                                      "pln Клавиша #k$.\r\n"
                                      "btn start,Назад в зал\r\n"
                                      "end\r\n");

struct Game
{
    ScriptedDialogs dialogs;
    FrmPlayer window;
    QString questFile;

    explicit Game(const QString &file, const QString &quest = kQuest)
        : questFile(file)
    {
        window.setSeed(7);
        window.setClock([] { return 43200.0; });
        window.setDialogs(&dialogs);
        window.show();
        window.activateWindow();
        window.play(quest, file);
        settle();
    }
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 20000); }
    template<typename T>
    T *child(const QString &name) const
    {
        return window.findChild<T *>(name);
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
    QStringList inventory() const
    {
        QStringList items;
        auto *list = child<QListWidget>(QStringLiteral("lstInv"));
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }
    QString status() const { return child<QLabel>(QStringLiteral("lblStatus"))->text(); }
    // Everything the player sees of the game at this moment.
    QString seen() const
    {
        return screen() + QStringLiteral("|") + buttons().join(u',') + QStringLiteral("|")
               + inventory().join(u',');
    }
    void click(const QString &caption)
    {
        const int index = int(buttons().indexOf(caption));
        QVERIFY2(index >= 0, qPrintable(caption + QStringLiteral(" not in ") + seen()));
        QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdChoice(%1)").arg(index)),
                          Qt::LeftButton);
        settle();
    }
    void answer(const QString &text)
    {
        auto *line = child<QLineEdit>(QStringLiteral("txtInput"));
        QVERIFY(line->isVisible());
        line->setText(text);
        QTest::keyClick(line, Qt::Key_Return);
        settle();
    }
    void press(char key)
    {
        QTest::keyClick(&window, key);
        settle();
    }
    void trigger(const char *action)
    {
        auto *item = child<QAction>(QLatin1String(action));
        QVERIFY(item);
        item->trigger();
        settle();
    }
};

// The entries of one group of the state panel as the tree view shows them:
// "name = value", with a "*" after the ones the last step changed.
QStringList stateGroup(QTreeView *view, const QString &groupPrefix)
{
    QAbstractItemModel *model = view->model();
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        if (!group.data().toString().startsWith(groupPrefix))
            continue;
        QStringList entries;
        for (int row = 0; row < model->rowCount(group); ++row) {
            const QModelIndex name = model->index(row, 0, group);
            entries.append(name.data().toString() + QStringLiteral(" = ")
                           + model->index(row, 1, group).data().toString()
                           + (name.data(GameStateModel::ChangedRole).toBool() ? QStringLiteral("*")
                                                                              : QString()));
        }
        return entries;
    }
    return {QStringLiteral("<no group %1>").arg(groupPrefix)};
}

} // namespace

class TestPlaytestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theStatePanelShowsTheGameAfterTwoChoices()
    {
        QTemporaryDir dir;
        const QString conf = dir.filePath(QStringLiteral("tarvel.conf"));
        Game g(writeQuest(dir, QStringLiteral("hall.qst"), kQuest));
        g.window.setSettingsFile(conf);
        auto *panel = g.child<StatePanel>(QStringLiteral("wState"));
        QVERIFY(!panel->isVisible());
        g.trigger("mState");
        QVERIFY(panel->isVisible());
        QCOMPARE(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("Player/StatePanel")),
                 QVariant(true));

        g.click(QStringLiteral("Ждать"));
        g.click(QStringLiteral("В лавку"));
        g.answer(QStringLiteral("Вася"));
        auto *view = g.child<QTreeView>(QStringLiteral("tvState"));
        QCOMPARE(stateGroup(view, QStringLiteral("Локация")),
                 (QStringList{QStringLiteral("current_loc = \"shop\""),
                              QStringLiteral("previous_loc = \"start\"")}));
        QCOMPARE(stateGroup(view, QStringLiteral("Инвентарь")),
                 QStringList{QStringLiteral("Лампа = 1")});
        QCOMPARE(stateGroup(view, QStringLiteral("Посещения")),
                 (QStringList{QStringLiteral("start = 1"), QStringLiteral("shop = 1")}));
        // The answer is the last step: only the name it set stands out.
        const QStringList variables = stateGroup(view, QStringLiteral("Переменные"));
        QVERIFY2(variables.contains(QStringLiteral("name = \"Вася\"*")),
                 qPrintable(variables.join(u'|')));
        QVERIFY2(variables.contains(QStringLiteral("лампа = 1")), qPrintable(variables.join(u'|')));
        QVERIFY(variables.filter(QStringLiteral("*")).size() == 1);
        QVERIFY(std::any_of(variables.begin(), variables.end(), [](const QString &v) {
            return v.startsWith(QStringLiteral("gold = ")) && v != QStringLiteral("gold = 0");
        }));

        // The filter narrows every group by name.
        auto *filter = g.child<QLineEdit>(QStringLiteral("txtStateFilter"));
        filter->setText(QStringLiteral("NAM"));
        QCOMPARE(stateGroup(view, QStringLiteral("Переменные")),
                 QStringList{QStringLiteral("name = \"Вася\"*")});
        QCOMPARE(stateGroup(view, QStringLiteral("Инвентарь")),
                 QStringList{QStringLiteral("<no group Инвентарь>")});

        // A double-click on a variable asks for the line that set it last.
        QSignalSpy lines(&g.window, &FrmPlayer::lineRequested);
        const QModelIndex group = view->model()->index(0, 0);
        const QModelIndex name = view->model()->index(0, 0, group);
        QCOMPARE(name.data().toString(), QStringLiteral("name"));
        QCOMPARE(name.data(GameStateModel::LineRole).toInt(), 10);
        view->scrollTo(name);
        QTRY_VERIFY(view->visualRect(name).isValid());
        // As a user does it: a click, then a double click.
        const QPoint centre = view->visualRect(name).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0][0].toInt(), 10); // input name

        // Hidden again, and a new window remembers it.
        g.trigger("mState");
        QVERIFY(!panel->isVisible());
        FrmPlayer second;
        second.setSettingsFile(conf);
        QVERIFY(!second.findChild<QAction *>(QStringLiteral("mState"))->isChecked());
        QSettings(conf, QSettings::IniFormat).setValue(QStringLiteral("Player/StatePanel"), true);
        FrmPlayer third;
        third.setSettingsFile(conf);
        QVERIFY(third.findChild<QAction *>(QStringLiteral("mState"))->isChecked());
    }

    void theAuthorSetsAVariableAndAnItemAndBackUndoesEach()
    {
        QTemporaryDir dir;
        Game g(dir.filePath(QStringLiteral("state.qst")),
               QStringLiteral(":start\r\n"
                              "if gold=0 then gold=1\r\n"
                              "if лампа=0 then inv+ Лампа\r\n"
                              "pln Золото: #gold$\r\n"
                              "btn look,Смотреть\r\n"
                              "end\r\n"
                              ":look\r\n"
                              "pln Теперь: #gold$, ламп #лампа$\r\n"
                              "end\r\n"));
        g.trigger("mState");
        auto *view = g.child<QTreeView>(QStringLiteral("tvState"));
        QAbstractItemModel *model = view->model();
        QModelIndex variables;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString().startsWith(QStringLiteral("Переменные")))
                variables = model->index(row, 0);
        }
        view->expand(variables);
        QModelIndex gold;
        for (int row = 0; row < model->rowCount(variables); ++row) {
            if (model->index(row, 0, variables).data().toString() == QStringLiteral("gold"))
                gold = model->index(row, 1, variables);
        }
        QVERIFY(gold.isValid());
        QCOMPARE(gold.data().toString(), QStringLiteral("1"));
        auto *back = g.child<QPushButton>(QStringLiteral("cmdBack"));
        QVERIFY(!back->isVisible());

        // A double click on the value opens it for editing; Enter sets it.
        view->scrollTo(gold);
        QTRY_VERIFY(view->visualRect(gold).isValid());
        const QPoint centre = view->visualRect(gold).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTRY_VERIFY(view->viewport()->findChild<QLineEdit *>());
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("50"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(g.status(), QStringLiteral("Задано: gold = 50"));
        // The panel marks what the author just set.
        QVERIFY(
            stateGroup(view, QStringLiteral("Переменные")).contains(QStringLiteral("gold = 50*")));
        QVERIFY(back->isVisible());
        g.click(QStringLiteral("Смотреть"));
        QCOMPARE(g.screen(), QStringLiteral("Теперь: 50, ламп 1\n"));

        // "Добавить...": an item's count, asked in a box.
        g.dialogs.answerInput(QStringLiteral("inv_Лампа = 3"));
        QTest::mouseClick(g.child<QPushButton>(QStringLiteral("cmdStateAdd")), Qt::LeftButton);
        QCOMPARE(g.inventory(), QStringList{QStringLiteral("Лампа (3)")});
        QCOMPARE(stateGroup(view, QStringLiteral("Инвентарь")),
                 QStringList{QStringLiteral("Лампа = 3*")});

        // "Назад" takes back one step at a time: the count, the choice, the value.
        g.trigger("mBack");
        QCOMPARE(g.inventory(), QStringList{QStringLiteral("Лампа")});
        QCOMPARE(g.screen(), QStringLiteral("Теперь: 50, ламп 1\n"));
        g.trigger("mBack");
        QCOMPARE(g.screen(), QStringLiteral("Золото: 1\n"));
        auto goldShown = [&] {
            return stateGroup(view, QStringLiteral("Переменные"))
                .filter(QRegularExpression(QStringLiteral("^gold = ")))
                .join(u',')
                .remove(u'*');
        };
        QCOMPARE(goldShown(), QStringLiteral("gold = 50"));
        g.trigger("mBack");
        QCOMPARE(goldShown(), QStringLiteral("gold = 1"));
        QVERIFY(!back->isVisible());
        QVERIFY(g.dialogs.unexpected.isEmpty());
    }

    void steppingBackThreeTimesAndForwardAgainShowsTheSameGame()
    {
        QTemporaryDir dir;
        Game g(writeQuest(dir, QStringLiteral("hall.qst"), kQuest));
        QVERIFY(QTest::qWaitForWindowActive(&g.window));
        QStringList seen{g.seen()};
        g.click(QStringLiteral("Ждать"));
        seen.append(g.seen());
        g.click(QStringLiteral("В лавку"));
        g.answer(QStringLiteral("Вася"));
        g.press('q');
        seen.append(g.seen());
        g.click(QStringLiteral("Назад в зал"));
        seen.append(g.seen());
        QVERIFY(seen[3].contains(QStringLiteral("визит 2")));

        // Ctrl+Z in the window: each press undoes one choice, with the input
        // and the key that came after it.
        for (int back = 2; back >= 0; --back) {
            QTest::keyClick(&g.window, Qt::Key_Z, Qt::ControlModifier);
            g.settle();
            QCOMPARE(g.seen(), seen[back]);
        }
        g.trigger("mBack");
        QCOMPARE(g.status(), QStringLiteral("Это начало игры: назад некуда"));
        QCOMPARE(g.seen(), seen[0]);

        // Forward again: the same random gold, the same visits, the same text.
        g.click(QStringLiteral("Ждать"));
        QCOMPARE(g.seen(), seen[1]);
        g.click(QStringLiteral("В лавку"));
        g.answer(QStringLiteral("Вася"));
        g.press('q');
        QCOMPARE(g.seen(), seen[2]);
        g.click(QStringLiteral("Назад в зал"));
        QCOMPARE(g.seen(), seen[3]);
    }

    void aSavedGameComesBackAsItWasAndABadFileChangesNothing()
    {
        QTemporaryDir dir;
        const QString quest = writeQuest(dir, QStringLiteral("hall.qst"), kQuest);
        Game g(quest);
        g.click(QStringLiteral("Ждать"));
        g.click(QStringLiteral("В лавку"));
        g.answer(QStringLiteral("Вася"));
        const QString saved = g.seen();
        const QString save = dir.filePath(QStringLiteral("hall-игра.json"));
        g.dialogs.answerSave(save);
        g.trigger("mSaveGame");
        QVERIFY(QFile::exists(save));
        QCOMPARE(g.status(), QStringLiteral("Игра сохранена: hall-игра.json"));

        g.press('q');
        g.click(QStringLiteral("Назад в зал"));
        const QString later = g.seen();
        QVERIFY(later != saved);

        // Files that are not a save of this quest leave the game alone.
        const QByteArray json = readWholeFile(save).value();
        const QString other = dir.filePath(QStringLiteral("other.json"));
        struct Bad
        {
            QByteArray bytes;
            QString why;
        };
        const QList<Bad> bad{
            {"not a game", QStringLiteral("это не сохранённая игра Tarvel")},
            {json.left(json.size() / 2), QStringLiteral("файл сохранения оборван или испорчен")},
            {QByteArray(json).replace("\"hall.qst\"", "\"cave.qst\""),
             QStringLiteral("это игра квеста \"cave.qst\", а играется \"hall.qst\"")},
            {QByteArray(json).replace(QStringLiteral("\"input Вася\"").toUtf8(), "\"jump\""),
             QStringLiteral("шаг 3 сохранения не читается")},
        };
        for (const Bad &b : bad) {
            writeWholeFile(other, b.bytes);
            g.dialogs.asked.clear();
            g.dialogs.answerOpen(other);
            g.dialogs.answerMessage(Dialogs::Answer::Ok);
            g.trigger("mLoadGame");
            QCOMPARE(g.seen(), later);
            QCOMPARE(g.dialogs.asked.size(), 2);
            QCOMPARE(g.dialogs.asked[1].text,
                     QStringLiteral("Игру из файла \"other.json\" не загрузить: %1.").arg(b.why));
        }

        g.dialogs.answerOpen(save);
        g.trigger("mLoadGame");
        QCOMPARE(g.seen(), saved);
        QCOMPARE(g.status(), QStringLiteral("Игра загружена"));
        // ... and it goes on as the saved game would have.
        g.press('q');
        g.click(QStringLiteral("Назад в зал"));
        QCOMPARE(g.seen(), later);
        QVERIFY2(g.dialogs.unexpected.isEmpty(), qPrintable(g.dialogs.unexpected.join(u'|')));
    }

    void aSaveTheEditedQuestNoLongerFitsStopsAtTheLastStepThatFits()
    {
        QTemporaryDir dir;
        const QString quest = writeQuest(dir, QStringLiteral("hall.qst"), kQuest);
        const QString save = dir.filePath(QStringLiteral("s.json"));
        QString afterWait;
        {
            Game g(quest);
            g.click(QStringLiteral("Ждать"));
            afterWait = g.screen();
            g.click(QStringLiteral("В лавку"));
            g.dialogs.answerSave(save);
            g.trigger("mSaveGame");
        }
        QString edited = kQuest;
        edited.replace(QStringLiteral("btn shop,В лавку"), QStringLiteral("btn shop,В магазин"));
        Game g(quest, edited);
        g.dialogs.answerOpen(save);
        g.dialogs.answerMessage(Dialogs::Answer::Ok);
        g.trigger("mLoadGame");
        QCOMPARE(g.screen(), afterWait);
        QCOMPARE(g.buttons(), (QStringList{QStringLiteral("Ждать"), QStringLiteral("В магазин")}));
        QCOMPARE(g.status(),
                 QStringLiteral("Игра загружена не до конца: шаг 2 (choose В лавку) не удался"));
        QCOMPARE(g.dialogs.asked.size(), 2);
        QVERIFY2(
            g.dialogs.asked[1].text.startsWith(QStringLiteral(
                "Квест изменился после сохранения: шаг 2 из 2 (choose В лавку) сделать нельзя - "
                "нет кнопки или ссылки \"В лавку\"")),
            qPrintable(g.dialogs.asked[1].text));
    }

    void aRecordedWalkPassesTarvelCliTest()
    {
        QTemporaryDir dir;
        const QString quest = writeQuest(dir, QStringLiteral("hall.qst"), kQuest);
        Game g(quest);
        g.click(QStringLiteral("В лавку"));
        g.answer(QStringLiteral("Вася"));

        // The author selects a greeting on the screen and expects it.
        auto *screen = g.child<QTextBrowser>(QStringLiteral("txtScreen"));
        screen->setTextCursor(screen->document()->find(QStringLiteral("Здравствуй, Вася.")));
        g.trigger("mExpectText");
        QCOMPARE(g.status(),
                 QStringLiteral("В прохождение добавлено: expect text Здравствуй, Вася."));
        g.press('q');
        g.click(QStringLiteral("Назад в зал"));
        // Text shown before the last choice cannot be expected after it.
        screen->setTextCursor(screen->document()->find(QStringLiteral("Зал.")));
        QVERIFY(!screen->textCursor().selectedText().isEmpty());
        g.trigger("mExpectText");
        QVERIFY(g.status().startsWith(QStringLiteral("В прохождение добавлено")));

        g.dialogs.answerSave(dir.filePath(QStringLiteral("hall-лавка")));
        g.trigger("mRecordWalk");
        const QString walk = dir.filePath(QStringLiteral("hall-лавка.walk"));
        const QString text = QString::fromUtf8(readWholeFile(walk).value_or("<missing>"));
        QVERIFY2(text.contains(QStringLiteral("seed 7\nmode dosurq\nchoose В лавку\ninput Вася\n"
                                              "expect text Здравствуй, Вася.\nkey 113\n"
                                              "choose Назад в зал\nexpect text Зал.\n")),
                 qPrintable(text));

        const CliRun run = runCli({QStringLiteral("test"), quest});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("PASS %1 (4 steps)\n").arg(walk));
    }
};

QTEST_MAIN(TestPlaytestWindow)
#include "test_playtest_window.moc"
