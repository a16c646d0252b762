#pragma once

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
};
