#pragma once

#include "about/CreditsScroll.h"
#include "about/DedicationWave.h"

#include <QDialog>

#include <functional>

class AboutHost;
class Dialogs;
class QLabel;
class QLineEdit;
class QTimer;
class QUrl;

// The about window: name and version, the dedication line's letter wave, the
// credits scrolling without end, three hidden links, and the hidden mode whose
// code words open the main window's hidden menus.
class FrmAbout : public QDialog
{
    Q_OBJECT

public:
    struct Context
    {
        AboutHost *host = nullptr;
        Dialogs *dialogs = nullptr;
        int runCounter = 0; // the ordinal of this start of the program
        // Opens a web or mail link with the system's handler.
        std::function<bool(const QUrl &)> openUrl;
    };

    // The credits move one pixel a tick: about 33 pixels, two lines, a second.
    static constexpr int CreditsInterval = 30;
    // The wave moves one letter a tick.
    static constexpr int WaveInterval = 100;

    // Centred over `owner` when one is given.
    explicit FrmAbout(Context context, QWidget *owner = nullptr);
    ~FrmAbout() override;

    // What Timer1 and Timer2 run at every tick.
    void tickCredits();
    void tickWave();

    bool hiddenMode() const { return m_hiddenMode; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab is a key like any other here, not a move between controls.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void buildControls();
    QLabel *addLabel(const char *name, const QString &text, QWidget *parent = nullptr);
    void placeLinkOver(QLabel *link, QLabel *line, qsizetype coveredAt);
    void pointedAt(QObject *control);
    void clicked(QObject *control);
    void EnterHiddenMode();
    void hideLinks();
    void openLink(const QUrl &url);
    void typed(const QString &text);

    Context m_context;
    CreditsScroll m_scroll;
    DedicationWave m_wave;
    bool m_hiddenMode = false;
    QObject *m_pressed = nullptr; // where the left button went down

    QLineEdit *m_txtCheat = nullptr;
    QTimer *m_Timer1 = nullptr;
    QTimer *m_Timer2 = nullptr;
    QWidget *m_picTextViewer = nullptr;
    QLabel *m_txtAboutInfo = nullptr;
    QLabel *m_Label5 = nullptr;
    QLabel *m_Label4 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_lblTorvil = nullptr;
    QLabel *m_lblVersion = nullptr;
    QLabel *m_lblProductName = nullptr;
    QLabel *m_Metka1 = nullptr; // "Метка1"
    QLabel *m_Label2 = nullptr;
    QLabel *m_Label1 = nullptr;
    QWidget *m_Stroka1 = nullptr; // "Строка1"
    QLabel *m_lbl2 = nullptr;
    QLabel *m_lblDisclaimer = nullptr;
};
