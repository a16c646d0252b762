#include "map/FrmMap.h"

#include "map/MapScene.h"
#include "map/MapView.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

FrmMap::FrmMap(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_scene(new MapScene(this))
    , m_view(new MapView(m_scene, this))
    , m_chkNear(new QCheckBox(QStringLiteral("Только окрестность курсора"), this))
    , m_cmdNear(new QPushButton(QStringLiteral("Показать окрестность"), this))
    , m_cmdSave(new QPushButton(QStringLiteral("Сохранить карту..."), this))
    , m_lblState(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMap"));
    setWindowTitle(QStringLiteral("Карта квеста"));
    resize(900, 700);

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
    connect(m_chkNear, &QCheckBox::toggled, this, &FrmMap::neighbourhoodToggled);
    connect(m_cmdSave, &QPushButton::clicked, this, &FrmMap::saveRequested);
    connect(m_view, &MapView::nodeChosen, this, &FrmMap::nodeChosen);

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(6, 4, 6, 4);
    strip->addWidget(m_chkNear);
    strip->addWidget(m_lblState, 1);
    strip->addWidget(m_cmdNear);
    strip->addWidget(m_cmdSave);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(strip);
    layout->addWidget(m_view, 1);

    auto shortcut = [this](const char *name, const QKeySequence &keys, void (MapView::*slot)()) {
        auto *sc = new QShortcut(keys, this);
        sc->setObjectName(QLatin1String(name));
        connect(sc, &QShortcut::activated, m_view, slot);
    };
    shortcut("scZoomIn", QKeySequence(Qt::CTRL | Qt::Key_Equal), &MapView::zoomIn);
    shortcut("scZoomInPlus", QKeySequence(Qt::CTRL | Qt::Key_Plus), &MapView::zoomIn);
    shortcut("scZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus), &MapView::zoomOut);
    shortcut("scFit", QKeySequence(Qt::CTRL | Qt::Key_0), &MapView::fitMap);
}

void FrmMap::prepareToShow(QDeadlineTimer deadline)
{
    // Rows of the backing store filled at a time between two looks at the clock.
    constexpr int kBand = 32;
    if (m_prepared)
        return;
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    QBackingStore *store = backingStore();
    if (!store) {
        m_prepared = true;
        return;
    }
    if (store->size() != size()) {
        store->resize(size());
        m_preparedRows = 0;
    }
    while (m_preparedRows < height() && !deadline.hasExpired()) {
        const QRect band(0, m_preparedRows, width(), qMin(kBand, height() - m_preparedRows));
        store->beginPaint(band);
        QPainter painter(store->paintDevice());
        painter.fillRect(band, palette().window());
        painter.end();
        store->endPaint();
        m_preparedRows += band.height();
    }
    m_prepared = m_preparedRows >= height();
}

void FrmMap::setScene(MapScene *scene)
{
    MapScene *old = m_scene;
    m_scene = scene;
    m_view->setScene(scene);
    old->discardInSlices();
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
