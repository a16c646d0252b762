#include "map/FrmMap.h"

#include "map/MapScene.h"
#include "map/MapView.h"

#include <QCheckBox>
#include <QGraphicsPathItem>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

FrmMap::FrmMap(QWidget *parent)
    : QWidget(parent)
    , m_scene(new MapScene(this))
    , m_view(new MapView(m_scene, this))
    , m_chkNear(new QCheckBox(QStringLiteral("Только окрестность курсора"), this))
    , m_cmdNear(new QPushButton(QStringLiteral("Показать окрестность"), this))
    , m_cmdSave(new QPushButton(QStringLiteral("Сохранить карту..."), this))
    , m_lblState(new QLabel(this))
    , m_edtFind(new QLineEdit(this))
    , m_lstIncoming(new QListWidget(this))
    , m_cmdPath(new QPushButton(QStringLiteral("Путь от начала"), this))
    , m_cmdPlayTo(new QPushButton(QStringLiteral("Играть до сюда"), this))
    , m_cmdCreate(new QPushButton(QStringLiteral("Создать локацию"), this))
{
    setObjectName(QStringLiteral("frmMap"));
    setWindowTitle(QStringLiteral("Карта квеста"));

    m_chkNear->setObjectName(QStringLiteral("chkNear"));
    m_chkNear->setToolTip(
        QStringLiteral("Локация курсора и всё, что в двух переходах от неё, в обе стороны"));
    m_cmdNear->setObjectName(QStringLiteral("cmdNear"));
    m_cmdNear->hide();
    connect(m_cmdNear, &QPushButton::clicked, m_chkNear, [this] { m_chkNear->setChecked(true); });
    m_cmdSave->setObjectName(QStringLiteral("cmdSaveMap"));
    m_lblState->setObjectName(QStringLiteral("lblState"));
    m_lblState->setTextFormat(Qt::PlainText);
    m_lblState->setWordWrap(true);
    m_edtFind->setObjectName(QStringLiteral("edtFindLocation"));
    m_edtFind->setPlaceholderText(QStringLiteral("Найти локацию"));
    m_edtFind->setClearButtonEnabled(true);
    m_lstIncoming->setObjectName(QStringLiteral("lstIncoming"));
    m_lstIncoming->setToolTip(QStringLiteral("Переходы сюда; щелчок ведёт к строке"));
    m_cmdPath->setObjectName(QStringLiteral("cmdPath"));
    m_cmdPlayTo->setObjectName(QStringLiteral("cmdPlayTo"));
    m_cmdCreate->setObjectName(QStringLiteral("cmdCreateLocation"));
    offerForSelection(false, false);
    connect(m_chkNear, &QCheckBox::toggled, this, &FrmMap::neighbourhoodToggled);
    connect(m_cmdSave, &QPushButton::clicked, this, &FrmMap::saveRequested);
    connect(m_view, &MapView::nodeChosen, this, &FrmMap::nodeChosen);
    connect(m_edtFind, &QLineEdit::textChanged, this, [this] {
        m_lastFound = -1;
        markFound();
    });
    connect(m_edtFind, &QLineEdit::returnPressed, this, &FrmMap::findNext);
    connect(m_lstIncoming, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT incomingChosen(m_lstIncoming->row(item));
    });
    connect(m_cmdPath, &QPushButton::clicked, this, &FrmMap::pathRequested);
    connect(m_cmdPlayTo, &QPushButton::clicked, this, &FrmMap::playToRequested);
    connect(m_cmdCreate, &QPushButton::clicked, this, &FrmMap::createRequested);

    // Two rows, so that a dock beside the editor can be narrow.
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(6, 4, 6, 0);
    strip->addWidget(m_edtFind, 1);
    strip->addWidget(m_chkNear);
    auto *state = new QHBoxLayout;
    state->setContentsMargins(6, 2, 6, 4);
    state->addWidget(m_lblState, 1);
    state->addWidget(m_cmdNear);
    state->addWidget(m_cmdSave);

    auto *selection = new QWidget(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdPath);
    buttons->addWidget(m_cmdPlayTo);
    buttons->addWidget(m_cmdCreate);
    buttons->addStretch(1);
    auto *below = new QVBoxLayout(selection);
    below->setContentsMargins(6, 2, 6, 4);
    below->addLayout(buttons);
    below->addWidget(m_lstIncoming, 1);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splitMap"));
    split->addWidget(m_view);
    split->addWidget(selection);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    // The map takes most of the height at first, whatever the list would ask.
    split->setSizes({800, 200});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(strip);
    layout->addLayout(state);
    layout->addWidget(split, 1);

    // The map's keys work wherever the focus is inside it (docked, the main
    // window's own keys stay theirs elsewhere).
    auto shortcut = [this](const char *name, const QKeySequence &keys, auto slot) {
        auto *sc = new QShortcut(keys, this);
        sc->setObjectName(QLatin1String(name));
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, slot);
    };
    shortcut("scZoomIn", QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { m_view->zoomIn(); });
    shortcut("scZoomInPlus", QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { m_view->zoomIn(); });
    shortcut("scZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { m_view->zoomOut(); });
    shortcut("scFit", QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_view->fitMap(); });
}

namespace {
bool isFindKey(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_F);
}
} // namespace

bool FrmMap::event(QEvent *event)
{
    // Ctrl+F inside the map is the map's search, not the editor's "Найти и заменить".
    if (event->type() == QEvent::ShortcutOverride && isFindKey(event)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void FrmMap::keyPressEvent(QKeyEvent *event)
{
    if (isFindKey(event)) {
        m_edtFind->setFocus(Qt::ShortcutFocusReason);
        m_edtFind->selectAll();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmMap::setScene(MapScene *scene)
{
    MapScene *old = m_scene;
    m_scene = scene;
    m_view->setScene(scene);
    old->discardInSlices();
    m_view->updateGrouping();
    m_lastFound = -1;
    markFound();
}

bool FrmMap::neighbourhoodOnly() const
{
    return m_chkNear->isChecked();
}

void FrmMap::setNeighbourhoodOnly(bool on)
{
    const QSignalBlocker quiet(m_chkNear);
    m_chkNear->setChecked(on);
}

void FrmMap::setState(const QString &text)
{
    m_lblState->setText(text);
}

QString FrmMap::state() const
{
    return m_lblState->text();
}

void FrmMap::offerNeighbourhood(bool offer)
{
    m_cmdNear->setVisible(offer);
}

void FrmMap::offerForSelection(bool location, bool missing)
{
    m_cmdPath->setEnabled(location);
    m_cmdPlayTo->setEnabled(location);
    m_cmdCreate->setVisible(missing);
}

void FrmMap::markFound()
{
    m_scene->markFound(m_edtFind->text().trimmed());
}

void FrmMap::findNext()
{
    const QList<int> &found = m_scene->found();
    if (found.isEmpty())
        return;
    const qsizetype at = found.indexOf(m_lastFound);
    m_lastFound = found[(at + 1) % found.size()];
    if (const QGraphicsPathItem *item = m_scene->nodeItem(m_lastFound))
        m_view->centerOn(item);
}
