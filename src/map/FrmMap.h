#pragma once

#include <QDeadlineTimer>
#include <QWidget>

class MapScene;
class MapView;
class QCheckBox;
class QLabel;
class QPushButton;

// "Карта квеста": a non-modal window with the map of the quest (`mapView`),
// a switch that shows only the neighbourhood of the editor's caret, a line
// that says what the map is doing, and "Сохранить карту...". Ctrl+= and
// Ctrl+- zoom, Ctrl+0 fits the whole map.
class FrmMap : public QWidget
{
    Q_OBJECT

public:
    explicit FrmMap(QWidget *parent = nullptr);

    // Readies the window, not yet shown, for its first showing, until the
    // deadline. The first drawing of a new window writes every pixel of
    // memory the process has never touched, and the system hands that memory
    // over a page at a time, which on some machines costs more than a frame
    // for a window this size. Here the window is created and its background
    // put in its backing store a band at a time, over as many calls as it
    // takes, so that showing it only draws.
    void prepareToShow(QDeadlineTimer deadline);
    bool readyToShow() const { return m_prepared; }

    MapView *view() const { return m_view; }
    MapScene *scene() const { return m_scene; }
    // Shows this scene (a child of the window) in place of the one shown,
    // which is deleted a few items at a time.
    void setScene(MapScene *scene);

    bool neighbourhoodOnly() const;
    // Sets the switch without asking for the map to change.
    void setNeighbourhoodOnly(bool on);

    // What the map is doing ("Раскладка..."), or "" when it shows what the text holds.
    void setState(const QString &text);
    QString state() const;
    // Shows or hides the button that turns the neighbourhood view on (offered
    // when the whole map took too long).
    void offerNeighbourhood(bool offer);

Q_SIGNALS:
    void nodeChosen(int node);
    void neighbourhoodToggled(bool on);
    void saveRequested();

private:
    MapScene *m_scene;
    MapView *m_view;
    QCheckBox *m_chkNear;
    QPushButton *m_cmdNear;
    QPushButton *m_cmdSave;
    QLabel *m_lblState;
    int m_preparedRows = 0; // of the backing store, from the top
    bool m_prepared = false;
};
