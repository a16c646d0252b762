#pragma once

#include <QWidget>

class MapScene;
class MapView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Карта квеста": the map of the quest (`mapView`) in a dock of the main
// window, a switch that shows only the neighbourhood of the editor's caret,
// a line that says what the map is doing, and "Сохранить карту...". Ctrl+=
// and Ctrl+- zoom, Ctrl+0 fits the whole map, Ctrl+F goes to the search
// field: names that match are marked as they are typed, Enter centres the
// next one. Below the map, for the selected location: the jumps that lead
// into it (a click goes to its line), "Путь от начала", "Играть до сюда",
// and on a missing target "Создать локацию".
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

    // The search field, the list of jumps in and the selected location's buttons.
    QLineEdit *searchField() const { return m_edtFind; }
    QListWidget *incomingList() const { return m_lstIncoming; }
    // Shows what the selected location offers: `location` for a location,
    // `missing` for a target that names none.
    void offerForSelection(bool location, bool missing);

    // Marks the nodes whose names hold the search text and centres the next.
    void findNext();

Q_SIGNALS:
    void nodeChosen(int node);
    void neighbourhoodToggled(bool on);
    void saveRequested();
    void incomingChosen(int row);
    void pathRequested();
    void playToRequested();
    void createRequested();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void markFound();

    MapScene *m_scene;
    MapView *m_view;
    QCheckBox *m_chkNear;
    QPushButton *m_cmdNear;
    QPushButton *m_cmdSave;
    QLabel *m_lblState;
    QLineEdit *m_edtFind;
    QListWidget *m_lstIncoming;
    QPushButton *m_cmdPath;
    QPushButton *m_cmdPlayTo;
    QPushButton *m_cmdCreate;
    int m_lastFound = -1; // the node Enter centred last
};
