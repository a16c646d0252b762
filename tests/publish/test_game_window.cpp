// The quest as a published game in the real main window: the manifest beside
// it sets the encoding it opens in and the player the status line names,
// "Свойства игры..." writes manifest.json and <IFID>.iFiction, "Собрать игру..."
// writes the zip.
#include "ListRows.h"
#include "Typing.h"
#include "WindowHarness.h"
#include "analysis/FrmCheck.h"
#include "app/EditorWidget.h"
#include "core/Cp1251.h"
#include "player/FrmPlayer.h"
#include "playtest/FrmRandomTest.h"
#include "playtest/RandomTestController.h"
#include "publish/FrmGameProperties.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {
using Answer = Dialogs::Answer;

const QString kQuest
    = QStringLiteral(":старт\r\npln Привет\r\nimage Pics/Room.png\r\nplay boom.wav\r\nend");

QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}
} // namespace

class TestGameWindow : public QObject
{
    Q_OBJECT

    static QString statusLine(const WindowHarness &h) { return h.child<QLabel>("sb")->text(); }

private Q_SLOTS:
    void theManifestSetsTheEncodingAndTheStatusLineNamesThePlayer()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("game.qst"));
        // UTF-8 bytes in a game whose manifest says Windows-1251: read as it says.
        h.write(file, kQuest.toUtf8());
        h.write(h.path(QStringLiteral("manifest.json")),
                R"({"urq_mode": "urqw", "game_encoding": "CP1251"})");
        FrmMain &w = h.start({file});
        QCOMPARE(w.buffer().text(), Cp1251::decode(kQuest.toUtf8()));
        QVERIFY2(statusLine(h).endsWith(QStringLiteral(", плеер urqw")), qPrintable(statusLine(h)));
        QVERIFY2(!statusLine(h).contains(QStringLiteral("кодировка")), qPrintable(statusLine(h)));

        // The player and the checker start in its rules: urqw keeps "; b" as
        // part of the goto's target, which then names no label.
        w.buffer().setText(QStringLiteral(":a\r\ngoto b ; b\r\n:b\r\nend"));
        h.action("mPlay")->trigger();
        auto *player = w.findChild<FrmPlayer *>();
        QVERIFY(player);
        QVERIFY(player->engine());
        QCOMPARE(player->engine()->dialect(), UrqDialect(UrqDialect::Kind::UrqW));
        player->close();
        h.action("mCheckQ")->trigger();
        auto *check = w.findChild<FrmCheck *>();
        QVERIFY(check);
        QStringList kinds;
        for (const CheckFinding &finding : check->findings())
            kinds.append(finding.kind);
        QVERIFY2(kinds.contains(QStringLiteral("missing-label")), qPrintable(kinds.join(u' ')));
        check->close();

        // Another quest, no manifest: dosurq goes without saying.
        QTemporaryDir other;
        const QString plain = other.filePath(QStringLiteral("plain.qst"));
        h.write(plain, Cp1251::encode(kQuest));
        QVERIFY(w.document().load(plain));
        QCOMPARE(w.buffer().text(), kQuest);
        QVERIFY2(!statusLine(h).contains(QStringLiteral("плеер")), qPrintable(statusLine(h)));
        w.buffer().setText(QStringLiteral(":a\r\ngoto b ; b\r\n:b\r\nend"));
        h.action("mCheckQ")->trigger();
        QVERIFY(check->findings().isEmpty());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void aBrokenManifestIsNamedOnceAndLeftAsItIs()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("game.qst"));
        h.write(file, Cp1251::encode(kQuest));
        const QString manifest = h.path(QStringLiteral("manifest.json"));
        h.write(manifest, R"({"urq_mode": "urq-dos"})");
        FrmMain &w = h.start({file});
        QCOMPARE(w.buffer().text(), kQuest);
        QCOMPARE(h.dialogs.asked.size(), 1);
        const QString text = h.dialogs.asked.first().text;
        QVERIFY2(text.contains(QStringLiteral("manifest.json в папке"))
                     && text.contains(h.dir.path()) && text.contains(QStringLiteral("\"urq-dos\"")),
                 qPrintable(text));
        QVERIFY2(!statusLine(h).contains(QStringLiteral("плеер")), qPrintable(statusLine(h)));
        // Typing and saving ask nothing more and leave the manifest alone.
        auto *txt1 = h.child<EditorWidget>("txt1");
        txt1->moveCursor(QTextCursor::End);
        typeText(txt1, QStringLiteral("\r"));
        h.openMenu("mQ");
        h.action("mSaveQ")->trigger();
        QCOMPARE(h.dialogs.asked.size(), 1);
        QCOMPARE(h.read(manifest), QByteArray(R"({"urq_mode": "urq-dos"})"));
    }

    void thePropertiesDialogWritesBothFiles()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("Остров.qst"));
        const QByteArray saved = Cp1251::encode(kQuest);
        h.write(file, saved);
        FrmMain &w = h.start({file});

        h.openMenu("mQ");
        h.action("mGameProperties")->trigger();
        auto *dialog = w.findChild<FrmGameProperties *>(QStringLiteral("frmGameProperties"));
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Свойства игры"));
        // Made from the saved quest, shown before anything is written.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblIfid"))->text(), md5(saved));
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtTitle"))->text(),
                 QStringLiteral("Остров"));
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cmbDialect"))->currentText(),
                 QStringLiteral("dosurq"));
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("manifest.json"))));

        dialog->findChild<QLineEdit *>(QStringLiteral("txtAuthor"))
            ->setText(QStringLiteral("Пётр"));
        auto *date = dialog->findChild<QLineEdit *>(QStringLiteral("txtFirstPublished"));
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        date->clear();
        QTest::keyClicks(date, QStringLiteral("2024-05"));
        QVERIFY(!ok->isEnabled()); // half a date is not written
        QTest::keyClicks(date, QStringLiteral("-01"));
        QVERIFY(ok->isEnabled());
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtDescription"))
            ->setPlainText(QStringLiteral("Море.\nОстров."));
        dialog->findChild<QComboBox *>(QStringLiteral("cmbDialect"))
            ->setCurrentText(QStringLiteral("ripurq"));
        dialog->findChild<QComboBox *>(QStringLiteral("cmbEncoding"))
            ->setCurrentText(QStringLiteral("UTF-8"));
        QTest::mouseClick(ok, Qt::LeftButton);

        const QJsonObject manifest
            = QJsonDocument::fromJson(h.read(h.path(QStringLiteral("manifest.json")))).object();
        QCOMPARE(manifest.value(QStringLiteral("urqw_title")).toString(), QStringLiteral("Остров"));
        QCOMPARE(manifest.value(QStringLiteral("urqw_game_ifid")).toString(), md5(saved));
        QCOMPARE(manifest.value(QStringLiteral("urq_mode")).toString(), QStringLiteral("ripurq"));
        QCOMPARE(manifest.value(QStringLiteral("game_encoding")).toString(),
                 QStringLiteral("UTF-8"));
        QDomDocument record;
        // The record lies under the game's IFID, the name the web player reads.
        QVERIFY(record.setContent(h.read(h.path(md5(saved) + QStringLiteral(".iFiction"))), true));
        const QString ns = QStringLiteral("http://babel.ifarchive.org/protocol/iFiction/");
        auto field = [&](const char *name) {
            return record.elementsByTagNameNS(ns, QString::fromLatin1(name))
                .item(0)
                .toElement()
                .text();
        };
        QCOMPARE(field("ifid"), md5(saved));
        QCOMPARE(field("author"), QStringLiteral("Пётр"));
        QCOMPARE(field("firstpublished"), QStringLiteral("2024-05-01"));

        // The window follows: the player named, the encoding for the next save.
        QVERIFY2(statusLine(h).endsWith(QStringLiteral(", кодировка UTF-8, плеер ripurq")),
                 qPrintable(statusLine(h)));
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + file + QStringLiteral("*]"));
        QCOMPARE(h.read(file), saved);
        h.openMenu("mQ");
        h.action("mSaveQ")->trigger();
        QCOMPARE(h.read(file), kQuest.toUtf8());

        // Shown again, it holds what was written, the IFID unchanged.
        h.action("mGameProperties")->trigger();
        dialog = w.findChild<FrmGameProperties *>(QStringLiteral("frmGameProperties"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblIfid"))->text(), md5(saved));
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtAuthor"))->text(),
                 QStringLiteral("Пётр"));
        QCOMPARE(
            dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtDescription"))->toPlainText(),
            QStringLiteral("Море.\nОстров."));
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("cmbEncoding"))->currentText(),
                 QStringLiteral("UTF-8"));
        dialog->reject();
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void aQuestNeverSavedIsSavedFirst()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        auto *txt1 = h.child<EditorWidget>("txt1");
        txt1->setFocus();
        typeText(txt1, QStringLiteral("pln Новая"));
        const QString file = h.path(QStringLiteral("new.qst"));
        h.dialogs.answerSave(file);
        h.action("mGameProperties")->trigger();
        QCOMPARE(h.read(file), QByteArray(Cp1251::encode(QStringLiteral("pln Новая"))));
        QCOMPARE(w.document().curFile(), file);
        auto *dialog = w.findChild<FrmGameProperties *>(QStringLiteral("frmGameProperties"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblIfid"))->text(), md5(h.read(file)));
        // Cancelled: nothing written beside the quest.
        dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("manifest.json"))));
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("IFID.iFiction"))));
        QVERIFY(QDir(h.path(QString())).entryList({QStringLiteral("*.iFiction")}).isEmpty());

        // The save dialog cancelled: no dialog.
        WindowHarness again;
        FrmMain &w2 = again.start();
        typeText(again.child<EditorWidget>("txt1"), QStringLiteral("pln x"));
        again.dialogs.answerSave(std::nullopt);
        again.action("mGameProperties")->trigger();
        QVERIFY(!w2.findChild<FrmGameProperties *>(QStringLiteral("frmGameProperties")));
    }

    void aManifestLinkedFromOutsideIsNamedNeitherReadNorPackedNorWritten()
    {
        WindowHarness h;
        QTemporaryDir outside;
        const QString secret = outside.filePath(QStringLiteral("manifest.json"));
        const QByteArray secretBytes = R"({"urqw_title": "Секрет", "urq_mode": "urqw"})";
        h.write(secret, secretBytes);
        const QString file = h.path(QStringLiteral("game.qst"));
        h.write(file, Cp1251::encode(kQuest));
        const QString link = h.path(QStringLiteral("manifest.json"));
        QVERIFY(QFile::link(secret, link));
        const QString refused = QStringLiteral("manifest.json в папке \"") + h.dir.path()
                                + QStringLiteral("\" не читается: ссылка ведёт за папку квеста");

        h.dialogs.answerMessage(Answer::Ok);
        FrmMain &w = h.start({file});
        QCOMPARE(h.dialogs.asked.size(), 1);
        QCOMPARE(h.dialogs.asked[0].text, refused + QStringLiteral("; он не учтён"));
        QVERIFY2(!statusLine(h).contains(QStringLiteral("плеер")), qPrintable(statusLine(h)));

        // "Собрать игру..." stops and says why.
        h.dialogs.answerSave(h.path(QStringLiteral("game.zip")));
        h.dialogs.answerMessage(Answer::Ok);
        h.action("mBuildGame")->trigger();
        QCOMPARE(h.dialogs.asked.size(), 3);
        QCOMPARE(h.dialogs.asked[2].text,
                 QStringLiteral("Игра не собрана: ") + refused + QStringLiteral("; исправьте его"));
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("game.zip"))));

        // "Свойства игры..." shows the problem and not the outside file's title;
        // OK writes a manifest of the folder's own in the link's place.
        h.openMenu("mQ");
        h.action("mGameProperties")->trigger();
        auto *dialog = w.findChild<FrmGameProperties *>(QStringLiteral("frmGameProperties"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("lblProblems"))->text(),
                 refused + QStringLiteral("; он не учтён\nOK запишет этот файл заново."));
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtTitle"))->text(),
                 QStringLiteral("game"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
        QCOMPARE(h.read(secret), secretBytes);
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(QJsonDocument::fromJson(h.read(link))
                     .object()
                     .value(QStringLiteral("urqw_title"))
                     .toString(),
                 QStringLiteral("game"));
        QCOMPARE(h.dialogs.asked.size(), 3);
        QVERIFY2(h.dialogs.unexpected.isEmpty(), qPrintable(h.dialogs.unexpected.join(u'\n')));
    }

    void buildingTheGameWritesTheZipAndNamesWhatIsMissing()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("game.qst"));
        h.write(file, Cp1251::encode(kQuest));
        QDir(h.dir.path()).mkpath(QStringLiteral("pics"));
        h.write(h.path(QStringLiteral("pics/room.PNG")), "room");
        h.start({file});
        const QString zip = h.path(QStringLiteral("out/game.zip"));
        QDir(h.dir.path()).mkpath(QStringLiteral("out"));
        h.dialogs.answerSave(h.path(QStringLiteral("out/game")));
        h.action("mBuildGame")->trigger();
        QVERIFY(QFileInfo::exists(zip));
        QCOMPARE(h.dialogs.asked.size(), 2);
        QCOMPARE(h.dialogs.asked[0].request.fileName, QStringLiteral("game.zip"));
        const auto &told = h.dialogs.asked[1];
        QCOMPARE(told.icon, Dialogs::Icon::Warning);
        QVERIFY2(told.text.contains(QStringLiteral("файлов в архиве: 4")), qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("строка 4: нет файла \"boom.wav\"")),
                 qPrintable(told.text));
        // The folder of the game gets nothing.
        QVERIFY(!QFileInfo::exists(h.path(QStringLiteral("manifest.json"))));
    }
    void aGameOfSeveralFilesIsNamedInTheStatusLineAndPlayedWhole()
    {
        WindowHarness h;
        h.write(h.path(QStringLiteral("_disclaimer.qst")),
                Cp1251::encode(
                    QStringLiteral(":start\r\npln Все совпадения случайны\r\ngoto main\r\n")));
        const QString file = h.path(QStringLiteral("main.qst"));
        h.write(file, Cp1251::encode(QStringLiteral(":main\r\npln Игра\r\nend\r\n")));
        h.write(h.path(QStringLiteral("manifest.json")),
                R"({"manifest_version": 1, "urq_mode": "dosurq", "game_encoding": "CP1251"})");
        FrmMain &w = h.start({file});
        QVERIFY2(statusLine(h).endsWith(QStringLiteral(", файл 2 из 2 игры")),
                 qPrintable(statusLine(h)));

        // The player plays the disclaimer first, then the editor's own text,
        // unsaved changes included.
        w.buffer().setText(QStringLiteral(":main\r\npln Игра, правленая\r\nend\r\n"));
        h.action("mPlay")->trigger();
        auto *player = w.findChild<FrmPlayer *>();
        QVERIFY(player);
        QCOMPARE(player->findChild<QTextBrowser *>(QStringLiteral("txtScreen"))->toPlainText(),
                 QStringLiteral("Все совпадения случайны\nИгра, правленая\n"));
        player->close();

        // A quest of its own folder is one file: the status line says nothing more.
        QTemporaryDir other;
        const QString plain = other.filePath(QStringLiteral("plain.qst"));
        h.write(plain, Cp1251::encode(kQuest));
        QVERIFY(w.document().load(plain));
        QVERIFY2(!statusLine(h).contains(QStringLiteral("игры")), qPrintable(statusLine(h)));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void theRecordUnderItsIfidIsReadAndWhatThePlayerRefusesIsShown()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("game.qst"));
        h.write(file, Cp1251::encode(kQuest));
        const QString ifid = QStringLiteral("529E98B0F00755B12833C13329E1C8EB");
        h.write(
            h.path(QStringLiteral("manifest.json")),
            QStringLiteral(
                R"({"manifest_version": 1, "urq_mode": "URQW", "game_encoding": "CP1251", "urqw_game_ifid": "%1"})")
                .arg(ifid)
                .toUtf8());
        h.write(
            h.path(ifid + QStringLiteral(".iFiction")),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ifindex version=\"1.0\" "
                           "xmlns=\"http://babel.ifarchive.org/protocol/iFiction/\"><story>"
                           "<identification><ifid>%1</ifid><format>urqw</format>"
                           "</identification><bibliographic><title>Остров</title>"
                           "<author>Пётр Ш.</author></bibliographic></story></ifindex>")
                .arg(ifid)
                .toUtf8());
        FrmMain &w = h.start({file});
        h.openMenu("mQ");
        h.action("mGameProperties")->trigger();
        auto *dialog = w.findChild<FrmGameProperties *>(QStringLiteral("frmGameProperties"));
        QVERIFY(dialog);
        auto *author = dialog->findChild<QLineEdit *>(QStringLiteral("txtAuthor"));
        QCOMPARE(author->text(), QStringLiteral("Пётр Ш."));
        auto *problems = dialog->findChild<QLabel *>(QStringLiteral("lblProblems"));
        QVERIFY(problems);
        QVERIFY2(problems->text().contains(QStringLiteral("urq_mode \"URQW\"")),
                 qPrintable(problems->text()));
        auto *note = dialog->findChild<QLabel *>(QStringLiteral("lblAuthorNote"));
        QVERIFY(!note->isVisible());

        // No author: the dialog says what the record will name, and writes it.
        author->clear();
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().contains(QStringLiteral("«Anonymous»")), qPrintable(note->text()));
        QCOMPARE(author->placeholderText(), QStringLiteral("Anonymous"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
        QDomDocument record;
        QVERIFY(record.setContent(h.read(h.path(ifid + QStringLiteral(".iFiction"))), true));
        QCOMPARE(record
                     .elementsByTagNameNS(
                         QStringLiteral("http://babel.ifarchive.org/protocol/iFiction/"),
                         QStringLiteral("author"))
                     .item(0)
                     .toElement()
                     .text(),
                 QStringLiteral("Anonymous"));
        const QJsonObject manifest
            = QJsonDocument::fromJson(h.read(h.path(QStringLiteral("manifest.json")))).object();
        QCOMPARE(manifest.value(QStringLiteral("urq_mode")).toString(), QStringLiteral("urqw"));
        QCOMPARE(manifest.value(QStringLiteral("urqw_game_ifid")).toString(), ifid);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void buildingAGameThePlayerWouldRefuseAsksToPutItRight()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("game.qst"));
        h.write(file, Cp1251::encode(QStringLiteral(":a\r\npln a\r\nend\r\n")));
        h.write(h.path(QStringLiteral("manifest.json")),
                R"({"urq_mode": "urqw", "game_encoding": "utf-8"})");
        h.start({file});
        const QString zip = h.path(QStringLiteral("game.zip"));
        // Asked once, refused: no zip, the manifest as it was.
        h.dialogs.answerSave(zip);
        h.dialogs.answerMessage(Dialogs::Answer::No);
        h.action("mBuildGame")->trigger();
        QVERIFY(!QFileInfo::exists(zip));
        QVERIFY2(h.dialogs.asked.last().text.contains(QStringLiteral("game_encoding \"utf-8\"")),
                 qPrintable(h.dialogs.asked.last().text));
        QCOMPARE(h.read(h.path(QStringLiteral("manifest.json"))),
                 QByteArray(R"({"urq_mode": "urqw", "game_encoding": "utf-8"})"));
        // Agreed: put right, then built.
        h.dialogs.answerSave(zip);
        h.dialogs.answerMessage(Dialogs::Answer::Yes);
        h.dialogs.answerMessage(Dialogs::Answer::Ok);
        h.action("mBuildGame")->trigger();
        QVERIFY(QFileInfo::exists(zip));
        const QJsonObject manifest
            = QJsonDocument::fromJson(h.read(h.path(QStringLiteral("manifest.json")))).object();
        QCOMPARE(manifest.value(QStringLiteral("game_encoding")).toString(),
                 QStringLiteral("UTF-8"));
        QCOMPARE(manifest.value(QStringLiteral("manifest_version")).toInt(), 1);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }
    void theRandomRunsAndPlayingFromTheCaretTakeTheWholeGame()
    {
        WindowHarness h;
        h.write(h.path(QStringLiteral("_disclaimer.qst")),
                Cp1251::encode(
                    QStringLiteral(":start\r\npln Все совпадения случайны\r\ngoto main\r\n")));
        const QString file = h.path(QStringLiteral("main.qst"));
        const QString text = QStringLiteral(":main\r\npln Игра\r\nbtn nowhere,Никуда\r\nend\r\n");
        h.write(file, Cp1251::encode(text));
        h.write(h.path(QStringLiteral("manifest.json")),
                R"({"manifest_version": 1, "urq_mode": "dosurq", "game_encoding": "CP1251"})");
        FrmMain &w = h.start({file});
        w.show();

        // From the caret's location of this file, not from the game's start.
        w.buffer().setSelStart(int(text.indexOf(QStringLiteral("pln Игра"))));
        h.action("mPlayHere")->trigger();
        auto *player = w.findChild<FrmPlayer *>();
        QVERIFY(player);
        QCOMPARE(player->findChild<QTextBrowser *>(QStringLiteral("txtScreen"))->toPlainText(),
                 QStringLiteral("Игра\n"));
        player->close();

        auto *launcher = w.findChild<RandomTestController *>();
        QVERIFY(launcher);
        launcher->options().runs = 20;
        h.action("mRandomTest")->trigger();
        auto *window = w.findChild<FrmRandomTest *>(QStringLiteral("frmRandomTest"));
        QVERIFY(window);
        QTRY_VERIFY_WITH_TIMEOUT(
            window->windowTitle().startsWith(QStringLiteral("Случайные прогоны - ")), 60000);
        // The labels of both files count; the fault is named by its file and line.
        QVERIFY2(window->windowTitle().contains(QStringLiteral("не пройдено меток: 0 из 2")),
                 qPrintable(window->windowTitle()));
        auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lstResults"));
        const QStringList shown = treeRows(list);
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown[0].startsWith(
                     QStringLiteral("main.qst:3 | нет метки | main.qst:3, локация «main»")),
                 qPrintable(shown[0]));
        // Chosen, it selects the line of the open file.
        doubleClickRow(list, 0);
        QCOMPARE(w.buffer().selText(), QStringLiteral("btn nowhere,Никуда"));
        window->close();
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(TestGameWindow)
#include "test_game_window.moc"
