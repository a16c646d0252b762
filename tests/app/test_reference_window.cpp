// "Справка" -> "Язык URQ" on the real main window: the guide shown from the
// program's resource, searching it, and the table of keys, which must name
// every key of the menus as they are and be the same in the README.
#include "WindowHarness.h"
#include "app/FrmReference.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;

namespace {

QString readSource(const QString &name)
{
    QFile file(QStringLiteral(TARVEL_SOURCE_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The block between the shortcut markers.
QString shortcutBlock(const QString &text)
{
    const qsizetype start = text.indexOf(u"<!-- shortcuts -->"_s);
    const qsizetype end = text.indexOf(u"<!-- /shortcuts -->"_s);
    return start < 0 || end < start ? QString() : text.sliced(start, end - start);
}

// Its rows: caption -> keys as written.
QMap<QString, QString> shortcutRows(const QString &block)
{
    QMap<QString, QString> rows;
    for (const QString &line : block.split(u'\n')) {
        const QStringList cells = line.split(u'|');
        if (cells.size() != 4 || cells[1].trimmed().startsWith(u'-')
            || cells[1].trimmed() == u"команда"_s)
            continue;
        rows.insert(cells[1].trimmed(), cells[2].trimmed());
    }
    return rows;
}

void collectActions(QMenu *menu, QList<QAction *> &into)
{
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collectActions(action->menu(), into);
        else if (!action->isSeparator())
            into.append(action);
    }
}

} // namespace

class TestReferenceWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuItemOpensTheGuide()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        QAction *item = h.action("mUrqReference");
        QVERIFY(item);
        QCOMPARE(item->text(), u"Язык URQ"_s);
        QVERIFY(h.child<QMenu>("MHelp")->actions().contains(item));
        QCOMPARE(h.action("mInfoQ")->shortcut(), QKeySequence(Qt::Key_F1)); // F1 stays
        item->trigger();
        auto *window = w.findChild<FrmReference *>(u"frmReference"_s);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), u"Язык URQ"_s);
        auto *guide = window->findChild<QTextBrowser *>(u"txtGuide"_s);
        const QString shown = guide->toPlainText();
        QVERIFY(shown.contains(u"Первый квест за пять минут"_s));
        QVERIFY(shown.contains(u"btn метка, надпись"_s));
        QVERIFY(!shown.contains(u"```"_s)); // shown as a document, not as Markdown source
        // The resource is the guide of the source tree.
        QCOMPARE(FrmReference::guideText(), readSource(u"data/reference/urq.md"_s));
        item->trigger(); // one window
        QCOMPARE(w.findChildren<FrmReference *>().size(), 1);
    }

    void searchMarksAndSelectsMatches()
    {
        WindowHarness h;
        FrmMain &w = h.start();
        h.action("mUrqReference")->trigger();
        auto *window = w.findChild<FrmReference *>(u"frmReference"_s);
        auto *field = window->findChild<QLineEdit *>(u"txtSearch"_s);
        auto *found = window->findChild<QLabel *>(u"lblFound"_s);
        auto *guide = window->findChild<QTextBrowser *>(u"txtGuide"_s);
        field->setText(u"ТОКЕНЫ-НЕТ"_s);
        QCOMPARE(found->text(), u"Не найдено"_s);
        field->setText(u"invkill"_s);
        const int count = int(guide->extraSelections().size());
        QVERIFY(count >= 2);
        QCOMPARE(found->text(), u"Найдено: %1"_s.arg(count));
        QCOMPARE(guide->textCursor().selectedText(), u"invkill"_s);
        const int first = guide->textCursor().selectionStart();
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(guide->textCursor().selectionStart() > first);
        for (int i = 1; i < count; ++i)
            QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(guide->textCursor().selectionStart(), first); // round to the top
    }

    void keyTableMatchesTheMenusAndTheReadme()
    {
        const QString guideBlock = shortcutBlock(readSource(u"data/reference/urq.md"_s));
        QVERIFY(!guideBlock.isEmpty());
        QCOMPARE(shortcutBlock(readSource(u"README.md"_s)), guideBlock);
        const QMap<QString, QString> rows = shortcutRows(guideBlock);

        WindowHarness h;
        FrmMain &w = h.start();
        QList<QAction *> actions;
        for (QAction *title : w.menuBar()->actions()) {
            if (title->menu() && title->isVisible())
                collectActions(title->menu(), actions);
        }
        QStringList withKeys;
        for (QAction *action : std::as_const(actions)) {
            if (action->shortcuts().isEmpty())
                continue;
            QStringList keys;
            for (const QKeySequence &key : action->shortcuts())
                keys.append(key.toString(QKeySequence::PortableText));
            withKeys.append(action->text());
            QVERIFY2(rows.contains(action->text()),
                     qPrintable(action->text() + u" is missing from the table of keys"_s));
            QCOMPARE(rows.value(action->text()), keys.join(u", "_s));
        }
        for (const QString &caption : rows.keys())
            QVERIFY2(withKeys.contains(caption),
                     qPrintable(caption + u" is in the table but no menu item has keys so"_s));
    }
};

QTEST_MAIN(TestReferenceWindow)
#include "test_reference_window.moc"
