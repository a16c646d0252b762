// UTF-8 and UTF-16 quests in the real main window: what the author sees after
// opening one, the encoding choice in "Вид", and the bytes each save writes.
#include "Typing.h"
#include "WindowHarness.h"
#include "app/EditorWidget.h"
#include "core/Cp1251.h"

#include <QLabel>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>

namespace {
using Answer = Dialogs::Answer;

const QByteArray kBom = "\xEF\xBB\xBF";
const QString kQuest = QStringLiteral("pln Привет, путник!\r\n:конец\r\nend");
} // namespace

class TestDocumentEncoding : public QObject
{
    Q_OBJECT

    static QString statusLine(const WindowHarness &h) { return h.child<QLabel>("sb")->text(); }
    static QString checkedEncoding(const WindowHarness &h)
    {
        QString checked;
        for (const char *name : {"mEncodingCp1251", "mEncodingUtf8"}) {
            if (h.action(name)->isChecked())
                checked += h.action(name)->text();
        }
        return checked;
    }

private Q_SLOTS:
    void theEncodingChoiceLivesInTheViewMenu()
    {
        WindowHarness h;
        h.start();
        auto *menu = h.child<QMenu>("mEncoding");
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Кодировка"));
        QVERIFY(h.child<QMenu>("MView")->actions().contains(menu->menuAction()));
        QStringList captions;
        for (const QAction *action : menu->actions())
            captions.append(action->text());
        QCOMPARE(captions, (QStringList{QStringLiteral("Windows-1251"), QStringLiteral("UTF-8")}));
        // A new quest is Windows-1251.
        QCOMPARE(checkedEncoding(h), QStringLiteral("Windows-1251"));
    }

    void aUtf8QuestIsReadEditedAndSavedAsItCame_data()
    {
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<QString>("shown");
        QTest::newRow("without a byte-order mark") << QByteArray() << QStringLiteral("UTF-8");
        QTest::newRow("with a byte-order mark") << kBom << QStringLiteral("UTF-8 с BOM");
    }
    void aUtf8QuestIsReadEditedAndSavedAsItCame()
    {
        QFETCH(QByteArray, bom);
        QFETCH(QString, shown);
        WindowHarness h;
        const QString file = h.path(QStringLiteral("utf8.qst"));
        h.write(file, bom + kQuest.toUtf8());
        FrmMain &w = h.start({file});

        auto *txt1 = h.child<EditorWidget>("txt1");
        QCOMPARE(w.buffer().text(), kQuest);
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + file + QLatin1Char(']'));
        // The label on line 1 stays a label: a byte-order mark is no part of the text.
        QCOMPARE(txt1->document()->firstBlock().text(), QStringLiteral("pln Привет, путник!"));
        QVERIFY2(statusLine(h).endsWith(QStringLiteral(", кодировка ") + shown),
                 qPrintable(statusLine(h)));
        QCOMPARE(checkedEncoding(h), QStringLiteral("UTF-8"));

        // The author types at the end and saves with F2.
        txt1->setFocus();
        txt1->moveCursor(QTextCursor::End);
        QTest::keyClick(txt1, Qt::Key_Return);
        typeText(txt1, QStringLiteral("pln Ёжик"));
        QVERIFY(w.title().endsWith(QStringLiteral("*]")));
        h.openMenu("mQ");
        QVERIFY(h.action("mSaveQ")->isEnabled());
        h.action("mSaveQ")->trigger();

        QCOMPARE(h.read(file), bom + (kQuest + QStringLiteral("\r\npln Ёжик")).toUtf8());
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + file + QLatin1Char(']'));
        QVERIFY(h.dialogs.asked.isEmpty());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void aWindows1251QuestShowsNoEncodingAndMayBecomeUtf8()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("cp1251.qst"));
        h.write(file, Cp1251::encode(kQuest));
        FrmMain &w = h.start({file});
        QCOMPARE(w.buffer().text(), kQuest);
        QVERIFY2(!statusLine(h).contains(QStringLiteral("кодировка")), qPrintable(statusLine(h)));
        QCOMPARE(checkedEncoding(h), QStringLiteral("Windows-1251"));

        // Choosing the encoding it has already changes nothing.
        h.action("mEncodingCp1251")->trigger();
        QCOMPARE(checkedEncoding(h), QStringLiteral("Windows-1251"));
        QVERIFY(!w.title().contains(u'*'));

        // UTF-8 is for the next save: the text stays, the change star comes.
        h.action("mEncodingUtf8")->trigger();
        QCOMPARE(checkedEncoding(h), QStringLiteral("UTF-8"));
        QCOMPARE(w.buffer().text(), kQuest);
        QCOMPARE(w.title(), QStringLiteral("Tarvel [") + file + QStringLiteral("*]"));
        QVERIFY2(statusLine(h).endsWith(QStringLiteral(", кодировка UTF-8")),
                 qPrintable(statusLine(h)));
        QCOMPARE(h.read(file), Cp1251::encode(kQuest));
        h.openMenu("mQ");
        h.action("mSaveQ")->trigger();
        QCOMPARE(h.read(file), kQuest.toUtf8());
        QVERIFY(!w.title().contains(u'*'));

        // Reopened, it is UTF-8 by itself.
        WindowHarness again;
        const QString copy = again.path(QStringLiteral("copy.qst"));
        again.write(copy, h.read(file));
        FrmMain &w2 = again.start({copy});
        QCOMPARE(w2.buffer().text(), kQuest);
        QCOMPARE(checkedEncoding(again), QStringLiteral("UTF-8"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void backToWindows1251NamesTheCharactersItCannotHoldBeforeWriting()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("smile.qst"));
        const QString text = QStringLiteral("pln Привет \U0001F600 и 中");
        h.write(file, kBom + text.toUtf8());
        FrmMain &w = h.start({file});
        QCOMPARE(w.buffer().text(), text);

        h.action("mEncodingCp1251")->trigger();
        QVERIFY(!statusLine(h).contains(QStringLiteral("кодировка")));
        h.dialogs.answerMessage(Answer::No);
        QVERIFY(!w.document().saveQ());
        const auto &asked = h.dialogs.asked.constLast();
        QCOMPARE(asked.title, QStringLiteral("П Р Е Д У П Р Е Ж Д Е Н И Е"));
        QVERIFY2(asked.text.startsWith(QStringLiteral(
                     "В тексте есть знаки, которых нет в кодировке Windows-1251: \U0001F600 中")),
                 qPrintable(asked.text));
        QCOMPARE(h.read(file), kBom + text.toUtf8());

        // Back to UTF-8: nothing is lost, nothing asked, and no mark is added.
        h.action("mEncodingUtf8")->trigger();
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(file), text.toUtf8());
        QCOMPARE(h.dialogs.asked.size(), 1);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void aUtf16QuestKeepsItsEncodingAndANewQuestIsWindows1251()
    {
        WindowHarness h;
        const QString file = h.path(QStringLiteral("utf16.qst"));
        QStringEncoder toUtf16(QStringConverter::Utf16LE);
        const QByteArray bytes = "\xFF\xFE" + QByteArray(toUtf16.encode(kQuest));
        h.write(file, bytes);
        FrmMain &w = h.start({file});
        QCOMPARE(w.buffer().text(), kQuest);
        QVERIFY(statusLine(h).endsWith(QStringLiteral(", кодировка UTF-16 LE")));
        QCOMPARE(checkedEncoding(h), QString());
        w.buffer().setText(kQuest + QStringLiteral("\r\n"));
        QVERIFY(w.document().saveQ());
        QCOMPARE(h.read(file),
                 "\xFF\xFE" + QByteArray(toUtf16.encode(kQuest + QStringLiteral("\r\n"))));

        h.action("Mnew")->trigger();
        QCOMPARE(checkedEncoding(h), QStringLiteral("Windows-1251"));
        QVERIFY(!statusLine(h).contains(QStringLiteral("кодировка")));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }
};

QTEST_MAIN(TestDocumentEncoding)
#include "test_document_encoding.moc"
