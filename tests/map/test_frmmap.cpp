// "Карта квеста" (Ctrl+M) in the real window: the map of the editor's text
// with Graphviz's dot, its nodes' names and colours, a node chosen by a click
// or Enter put in the editor, the caret's location marked, an edit laid out
// again, the neighbourhood view of a large quest, a layout that takes too
// long, every real quest drawn, and the map saved as PNG and SVG.
#include "RealQuests.h"
#include "WindowHarness.h"
#include "map/FrmMap.h"
#include "map/MapController.h"
#include "map/MapPicture.h"
#include "map/MapScene.h"
#include "map/MapView.h"
#include "map/QuestMap.h"
#include "player/FrmPlayer.h"
#include "playtest/RandomTestController.h"

#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLayoutWait = 120000; // a loaded machine runs dot slowly

// The frames of the map's nodes by the name they hold in data(0); of two
// locations with one name, the first.
QHash<QString, QGraphicsPathItem *> nodesByName(const MapScene *scene)
{
    QHash<QString, QGraphicsPathItem *> nodes;
    for (QGraphicsItem *item : scene->items()) {
        if (item->parentItem() || !item->data(MapScene::kNameKey).isValid())
            continue;
        QGraphicsPathItem *&slot = nodes[item->data(MapScene::kNameKey).toString()];
        if (!slot || MapScene::nodeOf(item) < MapScene::nodeOf(slot))
            slot = static_cast<QGraphicsPathItem *>(item);
    }
    return nodes;
}

QStringList sortedNames(const MapScene *scene)
{
    QStringList names = nodesByName(scene).keys();
    names.sort();
    return names;
}

// How many node frames the scene holds.
qsizetype drawnNodes(const MapScene *scene)
{
    const QList<QGraphicsItem *> items = scene->items();
    return std::count_if(items.begin(), items.end(), [](const QGraphicsItem *item) {
        return !item->parentItem() && MapScene::nodeOf(item) >= 0;
    });
}

// The text inside a node's frame.
QString shownName(const QGraphicsPathItem *node)
{
    for (const QGraphicsItem *child : node->childItems()) {
        if (const auto *text = qgraphicsitem_cast<const QGraphicsSimpleTextItem *>(child))
            return text->text();
    }
    return QString();
}

// Frames drawn inside a node's frame (the start has one).
int innerFrames(const QGraphicsPathItem *node)
{
    int count = 0;
    for (const QGraphicsItem *child : node->childItems())
        count += qgraphicsitem_cast<const QGraphicsPathItem *>(child) != nullptr;
    return count;
}

// Mean darkness (255 - grey) of each 8 x 8 square of a picture of the view.
QList<int> darknessBySquare(const QImage &image)
{
    constexpr int kSide = 8;
    QList<int> squares;
    for (int y = 0; y + kSide <= image.height(); y += kSide) {
        for (int x = 0; x + kSide <= image.width(); x += kSide) {
            int sum = 0;
            for (int dy = 0; dy < kSide; ++dy) {
                for (int dx = 0; dx < kSide; ++dx)
                    sum += 255 - qGray(image.pixel(x + dx, y + dy));
            }
            squares.append(sum / (kSide * kSide));
        }
    }
    return squares;
}

struct MapHarness
{
    WindowHarness h;
    FrmMain *w = nullptr;
    MapController *command = nullptr;

    bool start()
    {
        if (QStandardPaths::findExecutable(u"dot"_s).isEmpty())
            return false;
        w = &h.start();
        w->resize(900, 700);
        w->show();
        command = w->findChild<MapController *>();
        command->layoutJob().setTimeLimit(kLayoutWait);
        return true;
    }
    FrmMap *window() const { return w->findChild<FrmMap *>(u"frmMap"_s); }
    QDockWidget *dock() const { return w->findChild<QDockWidget *>(u"dockMap"_s); }
    QWidget *editor() const { return w->findChild<QWidget *>(u"txt1"_s); }
    // Clicks the node of that name on the map, brought into view first.
    void click(const QString &name) const
    {
        MapView *view = window()->view();
        QGraphicsPathItem *node = nodesByName(scene()).value(name);
        QVERIFY(node);
        view->centerOn(node);
        QTest::mouseClick(view->viewport(),
                          Qt::LeftButton,
                          {},
                          view->mapFromScene(node->boundingRect().center()));
    }
    // The list of jumps in, as shown.
    QStringList incoming() const
    {
        QStringList rows;
        QListWidget *list = window()->findChild<QListWidget *>(u"lstIncoming"_s);
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        return rows;
    }
    MapScene *scene() const { return window()->scene(); }

    // Opens the map (Ctrl+M) on this text and waits for its drawing.
    bool open(const QString &quest)
    {
        w->buffer().setText(quest);
        QSignalSpy drawn(command, &MapController::mapDrawn);
        h.action("mMap")->trigger();
        return drawn.wait(kLayoutWait);
    }
    int offsetOf(const QString &text) const { return int(w->buffer().text().indexOf(text)); }
};

#define START_MAP(m)                                                                               \
    MapHarness m;                                                                                  \
    if (!m.start())                                                                                \
    QSKIP("Graphviz (dot) is not installed")

const QString kQuest = u":Начало\n"
                       u"pln Вы в прихожей.\n"
                       u"btn зал, В \"зал\"\n"
                       u"btn нигде, Никуда\n"
                       u"end\n"
                       u":зал\n"
                       u"pln Большой зал.\n"
                       u"goto кухня\n"
                       u":кухня\n"
                       u"btn начало, Назад\n"
                       u"end\n"
                       u":остров\n"
                       u"goto остров2\n"
                       u":остров2\n"
                       u"goto остров\n"
                       u":зал\n"
                       u"end\n"_s;

} // namespace

class TestFrmMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ctrlMDrawsTheLocationsAndJumpsOfTheText()
    {
        START_MAP(m);
        QAction *map = m.h.action("mMap");
        QVERIFY(map);
        QCOMPARE(map->text(), u"Карта квеста"_s);
        QCOMPARE(map->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
        QCOMPARE(map->parent(), m.h.child<QMenu>("MService"));

        QVERIFY(m.open(kQuest));
        FrmMap *window = m.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), u"Карта квеста"_s);
        QVERIFY(window->findChild<QGraphicsView *>(u"mapView"_s));
        QVERIFY(m.w->isEnabled());

        // One node per location, its name as written (the second "зал" too),
        // and the missing target.
        QCOMPARE(sortedNames(m.scene()),
                 (QStringList{
                     u"Начало"_s, u"зал"_s, u"кухня"_s, u"нигде"_s, u"остров"_s, u"остров2"_s}));
        const QHash<QString, QGraphicsPathItem *> nodes = nodesByName(m.scene());
        for (auto it = nodes.begin(); it != nodes.end(); ++it)
            QCOMPARE(shownName(it.value()), it.key());
        QCOMPARE(drawnNodes(m.scene()), 7);

        // The start framed twice; missing target red; the island grey.
        QCOMPARE(innerFrames(nodes[u"Начало"_s]), 1);
        QCOMPARE(innerFrames(nodes[u"зал"_s]), 0);
        const QColor red = nodes[u"нигде"_s]->pen().color();
        QVERIFY2(red.red() > 150 && red.green() < 60 && red.blue() < 60, qPrintable(red.name()));
        for (const QString &name : {u"остров"_s, u"остров2"_s}) {
            const QColor paper = nodes[name]->brush().color();
            QVERIFY2(paper.red() == paper.green() && paper.red() < 245 && paper.red() > 180,
                     qPrintable(paper.name()));
            QVERIFY(nodes[name]->pen().color() != Qt::black);
        }
        QCOMPARE(nodes[u"кухня"_s]->brush().color(), QColor(Qt::white));
        QCOMPARE(nodes[u"кухня"_s]->pen().color(), QColor(Qt::black));

        // Edges with their captions; the missing one red, the goto dashed.
        QStringList captions;
        bool dashed = false;
        bool redEdge = false;
        for (QGraphicsItem *item : m.scene()->items()) {
            auto *path = qgraphicsitem_cast<QGraphicsPathItem *>(item);
            if (!path || path->parentItem() || MapScene::nodeOf(path) >= 0)
                continue;
            dashed = dashed || path->pen().style() == Qt::DashLine;
            for (QGraphicsItem *child : path->childItems()) {
                if (auto *text = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(child)) {
                    captions.append(text->text());
                    if (text->text() == u"Никуда"_s)
                        redEdge = path->pen().color() == red;
                }
            }
        }
        captions.sort();
        QCOMPARE(captions, (QStringList{u"В \"зал\""_s, u"Назад"_s, u"Никуда"_s}));
        QVERIFY(dashed);
        QVERIFY(redEdge);
    }

    void aClickOrEnterOnANodePutsTheCaretOnItsLabel()
    {
        START_MAP(m);
        QString quest = kQuest;
        for (int i = 0; i < 200; ++i)
            quest += u"; строка %1\n"_s.arg(i);
        quest += u":конец\nend\n"_s;
        QVERIFY(m.open(quest));
        MapView *view = m.window()->view();
        QGraphicsPathItem *kitchen = nodesByName(m.scene()).value(u"кухня"_s);
        QVERIFY(kitchen);
        view->centerOn(kitchen);
        QTest::mouseClick(view->viewport(),
                          Qt::LeftButton,
                          {},
                          view->mapFromScene(kitchen->boundingRect().center()));
        QCOMPARE(m.w->buffer().selStart(), m.offsetOf(u":кухня"_s));
        QCOMPARE(m.w->buffer().selText(), u":кухня"_s);

        // Enter on the selected node; the far label scrolled into view.
        QGraphicsPathItem *end = nodesByName(m.scene()).value(u"конец"_s);
        m.scene()->clearSelection();
        end->setSelected(true);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(m.w->buffer().selText(), u":конец"_s);
        auto *editor = m.w->findChild<QPlainTextEdit *>(u"txt1"_s);
        const QRect caret = editor->cursorRect();
        QVERIFY(editor->viewport()->rect().contains(caret.center()));

        // A click on the background goes nowhere.
        const int before = m.w->buffer().selStart();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(m.w->buffer().selStart(), before);
    }

    void movingTheCaretMarksItsLocation()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        const QHash<QString, QGraphicsPathItem *> nodes = nodesByName(m.scene());
        const QBrush plain = nodes[u"кухня"_s]->brush();
        m.w->buffer().setSelStart(m.offsetOf(u"btn начало"_s));
        QCOMPARE(m.scene()->highlighted(), MapScene::nodeOf(nodes[u"кухня"_s]));
        QVERIFY(nodes[u"кухня"_s]->brush() != plain);
        QVERIFY(nodes[u"кухня"_s]->pen().widthF() > 1.5);

        m.w->buffer().setSelStart(m.offsetOf(u"Большой"_s));
        QCOMPARE(nodes[u"кухня"_s]->brush(), plain);
        QCOMPARE(nodes[u"кухня"_s]->pen().widthF(), 1.0);
        QVERIFY(nodes[u"зал"_s]->brush() != plain);
    }

    void anEditIsLaidOutAgainKeepingTheZoom()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        MapView *view = m.window()->view();
        view->setZoom(0.5);
        QSignalSpy drawn(m.command, &MapController::mapDrawn);
        m.w->buffer().setSelStart(m.w->buffer().length());
        m.w->buffer().setSelText(u"\r\n:подвал\r\nbtn кухня, Наверх\r\nend\r\n"_s);
        // Nothing is laid out while the typing goes on.
        QCOMPARE(drawn.count(), 0);
        QVERIFY(drawn.wait(kLayoutWait));
        QVERIFY(sortedNames(m.scene()).contains(u"подвал"_s));
        QCOMPARE(view->zoom(), 0.5);
        // The new location is not reached from the start: grey.
        QVERIFY(nodesByName(m.scene())[u"подвал"_s]->brush().color() != QColor(Qt::white));
    }

    void anEditMadeAsTheWindowFirstOpensIsDrawn()
    {
        START_MAP(m);
        m.w->buffer().setText(kQuest);
        m.h.action("mMap")->trigger();
        // The new window takes a few turns of the event loop to show; the
        // author types before it does.
        m.w->buffer().setSelStart(m.w->buffer().length());
        m.w->buffer().setSelText(u"\r\n:подвал\r\nbtn кухня, Наверх\r\nend\r\n"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m.window() && m.window()->isVisible()
                                     && sortedNames(m.scene()).contains(u"подвал"_s),
                                 kLayoutWait);
        QVERIFY(sortedNames(m.scene()).contains(u"кухня"_s));
    }

    void aLargeQuestShowsTheNeighbourhoodOfTheCaret()
    {
        START_MAP(m);
        // A chain of 1200 locations, each leading to the next two.
        QString quest;
        const int count = MapController::kLargeQuest + 200;
        for (int i = 0; i < count; ++i)
            quest += u":л%1\nbtn л%2, Дальше\nbtn л%3, Через одну\nend\n"_s.arg(i).arg(i + 1).arg(
                i + 2);
        quest += u":л%1\nend\n:л%2\nend\n"_s.arg(count).arg(count + 1);
        m.w->buffer().setText(quest);
        m.w->buffer().setSelStart(m.offsetOf(u":л600\r\n"_s) + 2);
        QSignalSpy drawn(m.command, &MapController::mapDrawn);
        m.h.action("mMap")->trigger();
        QVERIFY(drawn.wait(kLayoutWait));
        QVERIFY(m.window()->findChild<QCheckBox *>(u"chkNear"_s)->isChecked());
        QCOMPARE(sortedNames(m.scene()),
                 (QStringList{u"л596"_s,
                              u"л597"_s,
                              u"л598"_s,
                              u"л599"_s,
                              u"л600"_s,
                              u"л601"_s,
                              u"л602"_s,
                              u"л603"_s,
                              u"л604"_s}));
        QCOMPARE(m.scene()->highlighted(), MapScene::nodeOf(nodesByName(m.scene())[u"л600"_s]));

        // The caret moves on: the map follows it.
        m.w->buffer().setSelStart(m.offsetOf(u":л900\r\n"_s) + 2);
        QVERIFY(drawn.wait(kLayoutWait));
        QVERIFY(sortedNames(m.scene()).contains(u"л902"_s));
        QVERIFY(!sortedNames(m.scene()).contains(u"л600"_s));

        // Switched off, the whole map is laid out.
        m.command->layoutJob().setTimeLimit(kLayoutWait);
        m.window()->findChild<QCheckBox *>(u"chkNear"_s)->setChecked(false);
        QVERIFY(drawn.wait(kLayoutWait));
        QCOMPARE(nodesByName(m.scene()).size(), count + 2);
    }

    void aLayoutThatTakesTooLongSaysSoAndOffersTheNeighbourhood()
    {
        START_MAP(m);
        const QString slow = m.h.path(u"slow-dot"_s);
        m.h.write(slow, "#!/bin/sh\nexec sleep 60\n");
        QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m.command->layoutJob().setProgram(slow);
        m.command->layoutJob().setTimeLimit(300);
        m.w->buffer().setText(kQuest);
        QSignalSpy failed(m.command, &MapController::layoutFailed);
        m.h.action("mMap")->trigger();
        QVERIFY(failed.wait(20000));
        const QString state = m.window()->findChild<QLabel *>(u"lblState"_s)->text();
        QVERIFY2(state.contains(u"не разложил её за 0.3 с"_s), qPrintable(state));
        auto *offer = m.window()->findChild<QPushButton *>(u"cmdNear"_s);
        QVERIFY(offer->isVisible());

        m.command->layoutJob().setProgram(QString());
        m.command->layoutJob().setTimeLimit(kLayoutWait);
        QSignalSpy drawn(m.command, &MapController::mapDrawn);
        offer->click();
        QVERIFY(drawn.wait(kLayoutWait));
        QVERIFY(m.window()->findChild<QCheckBox *>(u"chkNear"_s)->isChecked());
        QVERIFY(!offer->isVisible());
        QVERIFY(m.window()->findChild<QLabel *>(u"lblState"_s)->text().isEmpty());
        QVERIFY(sortedNames(m.scene()).contains(u"Начало"_s));
    }

    void everyRealQuestIsDrawn()
    {
        if (realQuestFiles().isEmpty())
            QSKIP("the shared quests are not there");
        START_MAP(m);
        for (const QString &name : realQuestFiles()) {
            const QString quest = realQuestText(name);
            if (m.window())
                m.window()->hide();
            QVERIFY2(m.open(quest), qPrintable(name));
            const QuestMap *map = m.command->map();
            QVERIFY(map);
            QCOMPARE(nodesByName(m.scene()).size() > 0, true);
            QCOMPARE(drawnNodes(m.scene()), map->nodes().size());
            QVERIFY2(m.window()->findChild<QLabel *>(u"lblState"_s)->text().isEmpty(),
                     qPrintable(name));
        }
    }

    void aMapZoomedOutFarIsPaintedFromItsPictureAsItsItemsWouldBe()
    {
        START_MAP(m);
        // Forty locations, each with a button on and one back.
        QString quest;
        for (int i = 0; i < 40; ++i)
            quest += u":место%1\nbtn место%2, Дальше\nbtn место%3, Назад\nend\n"_s.arg(i)
                         .arg(i + 1)
                         .arg(i / 2);
        quest += u":место40\nend\n"_s;
        QVERIFY(m.open(quest));
        MapScene *scene = m.scene();
        MapView *view = m.window()->view();
        const MapPicture *picture = scene->picture().get();
        QVERIFY(picture && !picture->isEmpty());
        // Only where no name can be read: names are the painting's costliest part.
        QVERIFY(picture->finest() <= MapScene::unreadableBelow());
        const qreal zoom = picture->finest() / 2;
        view->setZoom(zoom);
        view->centerOn(scene->sceneRect().center());

        // As the items would draw it, square by square.
        const QImage fromPicture = view->viewport()->grab().toImage();
        QVERIFY(view->paintedFromPicture());
        const std::shared_ptr<const MapPicture> kept = scene->picture();
        scene->setPicture(nullptr);
        const QImage fromItems = view->viewport()->grab().toImage();
        QVERIFY(!view->paintedFromPicture());
        const QList<int> pictured = darknessBySquare(fromPicture);
        const QList<int> drawn = darknessBySquare(fromItems);
        QCOMPARE(pictured.size(), drawn.size());
        int inked = 0;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            inked += drawn[i] > 2;
            QVERIFY2(
                qAbs(pictured[i] - drawn[i]) <= 8,
                qPrintable(u"square %1: %2 against %3"_s.arg(i).arg(pictured[i]).arg(drawn[i])));
        }
        QVERIFY2(inked > 100, qPrintable(QString::number(inked)));

        // The caret's location is marked over the picture.
        const QHash<QString, QGraphicsPathItem *> nodes = nodesByName(scene);
        const auto centreOf = [&](const QString &name) {
            return view->mapFromScene(nodes[name]->boundingRect().center());
        };
        m.w->buffer().setSelStart(m.offsetOf(u":место7"_s) + 3);
        QCOMPARE(scene->highlighted(), MapScene::nodeOf(nodes[u"место7"_s]));
        scene->setPicture(kept);
        const QImage marked = view->viewport()->grab().toImage();
        QVERIFY(view->paintedFromPicture());
        const QColor paper = marked.pixelColor(centreOf(u"место7"_s));
        QVERIFY2(paper.red() > 200 && paper.green() > 180 && paper.blue() < 190,
                 qPrintable(paper.name()));
        QCOMPARE(marked.pixelColor(centreOf(u"место8"_s)), QColor(Qt::white));

        // Drawn elsewhere than in the view, the scene draws its items.
        const QRectF frame = nodes[u"место8"_s]->boundingRect();
        QImage elsewhere(frame.size().toSize() + QSize(2, 2), QImage::Format_RGB32);
        elsewhere.fill(Qt::white);
        QPainter painter(&elsewhere);
        scene->render(&painter, QRectF(QPointF(1, 1), frame.size()), frame);
        painter.end();
        QVERIFY(darknessBySquare(elsewhere).constFirst() > 8);

        // Zoomed in where names can be read, the items draw themselves.
        view->setZoom(1);
        view->viewport()->grab();
        QVERIFY(!view->paintedFromPicture());
    }

    void theMapIsADockShownFloatedAndHiddenWithTheEditorGivingItRoom()
    {
        START_MAP(m);
        const QRect alone = m.editor()->geometry();
        QVERIFY(m.open(kQuest));
        QDockWidget *dock = m.dock();
        QVERIFY(dock);
        QCOMPARE(dock->windowTitle(), u"Карта квеста"_s);
        QCOMPARE(dock->widget(), m.window());
        QVERIFY(dock->isVisible() && !dock->isFloating());
        QCOMPARE(m.w->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        // Beside the editor, which is narrower by the dock's room and keeps its height.
        qWarning() << "DBG" << alone << m.editor()->geometry() << m.w->centralWidget()->geometry()
                   << m.w->size() << dock->geometry();
        QTRY_VERIFY(m.editor()->width() < alone.width());
        QCOMPARE(m.editor()->height(), alone.height());
        const QRect editor = m.editor()->geometry().translated(
            m.editor()->parentWidget()->mapTo(m.w, QPoint(0, 0)));
        QVERIFY(!editor.intersects(dock->geometry()));

        // Floating it stays shown, and the editor has its whole place again.
        dock->setFloating(true);
        QTRY_COMPARE(m.editor()->geometry(), alone);
        QVERIFY(dock->isVisible() && dock->isWindow());
        dock->setFloating(false);
        QTRY_VERIFY(m.editor()->width() < alone.width());

        // Ctrl+M hides it; the editor's place is as before the map.
        m.h.action("mMap")->trigger();
        QVERIFY(!dock->isVisible());
        QTRY_COMPARE(m.editor()->geometry(), alone);
        // Its place is kept in tarvel.conf, not in tarvel.ini.
        const QSettings conf(m.h.path(u"tarvel.conf"_s), QSettings::IniFormat);
        QVERIFY(!conf.value(u"Map/docks"_s).toByteArray().isEmpty());
        QVERIFY(!m.h.read(m.h.iniPath()).contains("docks"));

        // Moved below the editor, it is shown there again after a restart.
        QSignalSpy drawn(m.command, &MapController::mapDrawn);
        m.h.action("mMap")->trigger();
        QVERIFY(dock->isVisible());
        m.w->addDockWidget(Qt::BottomDockWidgetArea, dock);
        m.w->close();
        WindowHarness again;
        again.dir.setAutoRemove(true);
        QFile::copy(m.h.path(u"tarvel.conf"_s), again.path(u"tarvel.conf"_s));
        FrmMain &w = again.start();
        w.resize(900, 700);
        w.show();
        w.buffer().setText(kQuest);
        again.action("mMap")->trigger();
        auto *reopened = w.findChild<QDockWidget *>(u"dockMap"_s);
        QVERIFY(reopened && reopened->isVisible());
        QCOMPARE(w.dockWidgetArea(reopened), Qt::BottomDockWidgetArea);
    }

    void aClickMovesTheCaretWhileTheMapStaysInView()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        QDockWidget *dock = m.dock();
        const QRect place = dock->geometry();
        m.click(u"кухня"_s);
        QCOMPARE(m.w->buffer().selText(), u":кухня"_s);
        QVERIFY(dock->isVisible());
        QVERIFY(m.window()->isVisible());
        QCOMPARE(dock->geometry(), place);
        QVERIFY(m.editor()->hasFocus());

        // Floating, the same: the map stays where it was, over the editor.
        dock->setFloating(true);
        QTRY_VERIFY(dock->isWindow() && dock->isVisible());
        const QRect floating = dock->frameGeometry();
        m.click(u"зал"_s);
        QCOMPARE(m.w->buffer().selText(), u":зал"_s);
        QVERIFY(dock->isVisible());
        QCOMPARE(dock->frameGeometry(), floating);
    }

    void searchMarksTheMatchingNamesAndEnterCentresTheNext()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        MapView *view = m.window()->view();
        view->setZoom(2);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        auto *find = m.window()->findChild<QLineEdit *>(u"edtFindLocation"_s);
        QVERIFY(find->hasFocus());
        const QHash<QString, QGraphicsPathItem *> nodes = nodesByName(m.scene());
        const QBrush plain = nodes[u"кухня"_s]->brush();
        for (const QChar c : u"ОСТР"_s) {
            QTest::sendKeyEvent(QTest::Press, find, Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, find, Qt::Key_unknown, QString(c), {});
        }
        QCOMPARE(find->text(), u"ОСТР"_s);
        // Both islands as typed, any case; nothing else.
        QCOMPARE(m.scene()->found().size(), 2);
        const QColor found(255, 170, 60);
        for (const QString &name : {u"остров"_s, u"остров2"_s})
            QCOMPARE(nodes[name]->brush().color(), found);
        QCOMPARE(nodes[u"кухня"_s]->brush(), plain);

        const auto centred = [&](const QString &name) {
            const QPointF middle = view->mapToScene(view->viewport()->rect().center());
            return QLineF(middle, nodes[name]->boundingRect().center()).length() < 2;
        };
        // Zoomed in, so that the view has somewhere to scroll to: the dock
        // gives the map most of its height, and the whole map fits it.
        view->scale(4, 4);
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(centred(u"остров"_s));
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(centred(u"остров2"_s));
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(centred(u"остров"_s));

        // Cleared, nothing is marked.
        find->clear();
        QVERIFY(m.scene()->found().isEmpty());
        for (const QString &name : {u"остров"_s, u"остров2"_s})
            QVERIFY(nodes[name]->brush().color() != found);
    }

    void theJumpsIntoTheChosenLocationAreListedAndLeadToTheirLines()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        m.click(u"Начало"_s);
        QCOMPARE(m.incoming(), (QStringList{u"btn, строка 10: кухня — «Назад»"_s}));
        m.click(u"зал"_s);
        QCOMPARE(m.incoming(), (QStringList{u"btn, строка 3: Начало — «В \"зал\"»"_s}));
        m.click(u"кухня"_s);
        QCOMPARE(m.incoming(), (QStringList{u"goto, строка 8: зал"_s}));

        auto *list = m.window()->findChild<QListWidget *>(u"lstIncoming"_s);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(m.w->buffer().selText(), u"кухня"_s);
        QCOMPARE(m.w->buffer().selStart(), m.offsetOf(u"goto кухня"_s) + 5);
        // The list stays that of the chosen location.
        QCOMPARE(m.incoming().size(), 1);
    }

    void theWayFromTheStartIsDrawnAndReplayedInThePlayer()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        auto *path = m.window()->findChild<QPushButton *>(u"cmdPath"_s);
        auto *play = m.window()->findChild<QPushButton *>(u"cmdPlayTo"_s);
        QCOMPARE(path->text(), u"Путь от начала"_s);
        QCOMPARE(play->text(), u"Играть до сюда"_s);
        QVERIFY(!path->isEnabled());
        m.click(u"кухня"_s);
        QVERIFY(path->isEnabled());
        path->click();
        QStringList way;
        const QList<QuestMap::Step> steps = m.scene()->markedPath();
        for (const QuestMap::Step &step : steps)
            way.append(m.scene()->map()->nodes()[step.to].name);
        QCOMPARE(way, (QStringList{u"зал"_s, u"кухня"_s}));
        // Drawn over the map: marks over the two frames passed, the start's and their lines.
        const QList<QGraphicsItem *> items = m.scene()->items();
        const auto marks = std::count_if(
            items.begin(), items.end(), [](QGraphicsItem *item) { return item->zValue() == 2; });
        QCOMPARE(marks, 5);

        // Replayed: the player stands in the kitchen, its button "Назад" offered.
        play->click();
        auto *player = m.w->findChild<FrmPlayer *>(u"frmPlayer"_s);
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(!player->isReplaying() && !player->isBusy(), 30000);
        QStringList buttons;
        for (QPushButton *button : player->findChildren<QPushButton *>()) {
            if (button->isVisible())
                buttons.append(button->text());
        }
        QVERIFY2(buttons.contains(u"Назад"_s), qPrintable(buttons.join(u'|')));
        QVERIFY(!buttons.contains(u"Никуда"_s));
    }

    void aMissingTargetIsMadeALocationOnTheMap()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        auto *create = m.window()->findChild<QPushButton *>(u"cmdCreateLocation"_s);
        m.click(u"кухня"_s);
        QVERIFY(!create->isVisible());
        m.click(u"нигде"_s);
        QVERIFY(create->isVisible());
        QCOMPARE(create->text(), u"Создать локацию"_s);
        const QString before = m.w->buffer().text();
        QSignalSpy drawn(m.command, &MapController::mapDrawn);
        create->click();
        QCOMPARE(m.w->buffer().text(), before + u":нигде\r\npln \r\nend"_s);
        QVERIFY(drawn.wait(kLayoutWait));
        const QuestMap *map = m.scene()->map();
        const int node = MapScene::nodeOf(nodesByName(m.scene())[u"нигде"_s]);
        QCOMPARE(map->nodes()[node].kind, QuestMap::NodeKind::Location);
        QVERIFY(nodesByName(m.scene())[u"нигде"_s]->pen().color() != QColor(Qt::red));
    }

    void aDragBetweenTwoLocationsAddsAButtonInOneUndoStep()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        MapView *view = m.window()->view();
        view->setZoom(0.5);
        view->centerOn(m.scene()->sceneRect().center());
        QHash<QString, QGraphicsPathItem *> nodes = nodesByName(m.scene());
        const auto at = [&](const QString &name) {
            return view->mapFromScene(nodes[name]->boundingRect().center());
        };
        const QString before = m.w->buffer().text();
        m.h.dialogs.answerInput(u"На кухню"_s);
        QSignalSpy drawn(m.command, &MapController::mapDrawn);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(u"Начало"_s));
        QTest::mouseMove(view->viewport(), at(u"кухня"_s));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(u"кухня"_s));
        // Before the location's last line, its end.
        QString expected = before;
        expected.insert(before.indexOf(u"end\r\n:зал"_s), u"btn кухня, На кухню\r\n"_s);
        QCOMPARE(m.w->buffer().text(), expected);
        QVERIFY(drawn.wait(kLayoutWait));
        nodes = nodesByName(m.scene());

        // Into a location without end: behind its last line.
        m.h.dialogs.answerInput(u"Прыжок"_s);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(u"остров2"_s));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(u"зал"_s));
        QVERIFY(m.w->buffer().text().contains(u"goto остров\r\nbtn зал, Прыжок\r\n:зал"_s));
        QVERIFY(drawn.wait(kLayoutWait));
        nodes = nodesByName(m.scene());

        // Each one undo step.
        auto *editor = m.w->findChild<QPlainTextEdit *>(u"txt1"_s);
        editor->undo();
        QCOMPARE(m.w->buffer().text(), expected);
        editor->undo();
        QCOMPARE(m.w->buffer().text(), before);

        // Cancelled, nothing is written.
        m.h.dialogs.answerInput(std::nullopt);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(u"Начало"_s));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(u"зал"_s));
        QCOMPARE(m.w->buffer().text(), before);
    }

    void theNeighbourhoodSwitchFitsTheViewToWhatItShows()
    {
        START_MAP(m);
        QString quest;
        for (int i = 0; i < 60; ++i)
            quest += u":л%1\nbtn л%2, Дальше\nend\n"_s.arg(i).arg(i + 1);
        quest += u":л60\nend\n"_s;
        QVERIFY(m.open(quest));
        MapView *view = m.window()->view();
        m.w->buffer().setSelStart(m.offsetOf(u":л30\r\n"_s) + 2);
        view->setZoom(0.05);
        QSignalSpy drawn(m.command, &MapController::mapDrawn);
        m.window()->findChild<QCheckBox *>(u"chkNear"_s)->setChecked(true);
        QVERIFY(drawn.wait(kLayoutWait));
        QCOMPARE(drawnNodes(m.scene()), 5);
        // All of it in view, no longer the whole map's zoom.
        const QRectF shown = view->mapToScene(view->viewport()->rect()).boundingRect();
        QVERIFY(shown.contains(m.scene()->sceneRect().adjusted(10, 10, -10, -10)));
        QVERIFY(view->zoom() > 0.05);
    }

    void aLargeQuestZoomedOutShowsItsGroupsAsBoxesThatOpenOnAClick()
    {
        START_MAP(m);
        // 2 000 locations in groups of twenty sharing a prefix, as area7_3.
        QString quest;
        const auto name = [](int i) {
            return u"area%1_%2"_s.arg(i / 20).arg(i % 20);
        };
        for (int i = 0; i < 2000; ++i)
            quest += u":%1\nbtn %2, Дальше\nbtn %3, Рядом\nend\n"_s.arg(
                name(i), name((i + 1) % 2000), name(i / 20 * 20 + (i * 7) % 20));
        QVERIFY(m.open(quest));
        QVERIFY(!m.window()->neighbourhoodOnly());
        QCOMPARE(drawnNodes(m.scene()), 2000);
        MapView *view = m.window()->view();
        view->fitMap();
        QVERIFY(view->zoom() < MapScene::unreadableBelow());

        // One box for each prefix, captioned with it and its size, shown.
        QHash<QString, QGraphicsItem *> boxes;
        for (QGraphicsItem *item : m.scene()->items()) {
            if (item->parentItem() || !item->data(MapScene::kGroupKey).isValid())
                continue;
            QVERIFY(item->isVisible());
            for (QGraphicsItem *child : item->childItems()) {
                if (auto *text = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(child))
                    boxes.insert(text->text(), item);
            }
        }
        QCOMPARE(boxes.size(), 100);
        QVERIFY(boxes.contains(u"area7* (20)"_s));

        // A click on a box opens it: its locations in view, names readable, boxes gone.
        QGraphicsItem *box = boxes[u"area7* (20)"_s];
        const QRectF around = box->sceneBoundingRect();
        QPoint at;
        for (const QPoint &p : {view->mapFromScene(around.center()),
                                view->mapFromScene(around.topLeft() + QPointF(3, 3))}) {
            if (MapScene::groupOf(view->itemAt(p)) == MapScene::groupOf(box)) {
                at = p;
                break;
            }
        }
        QVERIFY(!at.isNull());
        const int before = m.w->buffer().selStart();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(view->zoom() >= MapScene::unreadableBelow());
        QVERIFY(!box->isVisible());
        QCOMPARE(m.w->buffer().selStart(), before);
        const QPointF middle = view->mapToScene(view->viewport()->rect().center());
        QVERIFY(QLineF(middle, around.center()).length() < 2 / view->zoom() + 1);
        // Zoomed out again, the boxes come back.
        view->fitMap();
        QVERIFY(box->isVisible());
    }

    void theEndingsTheRandomGamesFoundStayMarked()
    {
        START_MAP(m);
        QVERIFY(m.open(u":start\nbtn a, Туда\nbtn b, Сюда\nend\n:a\npln Конец.\nend\n"
                       u":b\nbtn start, Назад\nend\n"_s));
        auto *games = m.w->findChild<RandomTestController *>();
        games->options().runs = 40;
        QSignalSpy finished(games, &RandomTestController::finished);
        m.h.action("mRandomTest")->trigger();
        QVERIFY(finished.wait(60000));
        QCOMPARE(games->endings(), QStringList{u"a"_s});
        const auto ending = [&](const QString &name) {
            QGraphicsPathItem *node = nodesByName(m.scene())[name];
            return m.scene()->isEnding(MapScene::nodeOf(node)) ? node->pen().color() : QColor();
        };
        QCOMPARE(ending(u"a"_s), QColor(0, 120, 60));
        QVERIFY(!ending(u"b"_s).isValid());
        // Drawn again after an edit, still marked.
        QSignalSpy drawn(m.command, &MapController::mapDrawn);
        m.w->buffer().setSelStart(m.w->buffer().length());
        m.w->buffer().setSelText(u":c\r\nend\r\n"_s);
        QVERIFY(drawn.wait(kLayoutWait));
        QCOMPARE(ending(u"a"_s), QColor(0, 120, 60));
    }

    void theMapIsSavedAsPngAndSvg()
    {
        START_MAP(m);
        QVERIFY(m.open(kQuest));
        auto *save = m.window()->findChild<QPushButton *>(u"cmdSaveMap"_s);
        QCOMPARE(save->text(), u"Сохранить карту..."_s);

        const QString png = m.h.path(u"карта"_s);
        m.h.dialogs.answerSave(png);
        save->click();
        const QImage image(png + u".png"_s);
        QVERIFY(!image.isNull());
        const QSizeF size = m.scene()->sceneRect().size();
        QCOMPARE(image.size(), size.toSize());
        // Ink where the start's frame is, paper in a corner.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        const QRectF start = nodesByName(m.scene())[u"Начало"_s]->boundingRect().translated(
            -m.scene()->sceneRect().topLeft());
        int darkest = 255;
        for (int y = int(start.top()); y <= int(start.top()) + 4; ++y)
            darkest = qMin(darkest, image.pixelColor(int(start.center().x()), y).value());
        QVERIFY2(darkest < 128, qPrintable(QString::number(darkest)));

        const QString svg = m.h.path(u"карта.svg"_s);
        m.h.dialogs.answerSave(svg);
        save->click();
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        for (const QString &name : {u"Начало"_s, u"кухня"_s, u"остров2"_s, u"Никуда"_s})
            QVERIFY2(written.contains(name), qPrintable(name));

        // Cancelled: nothing written.
        m.h.dialogs.answerSave(std::nullopt);
        save->click();
        QCOMPARE(QDir(m.h.dir.path()).entryList({u"*.png"_s, u"*.svg"_s}).size(), 2);
    }
};

QTEST_MAIN(TestFrmMap)
#include "test_frmmap.moc"
