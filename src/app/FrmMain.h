#pragma once

#include "about/AboutHost.h"
#include "app/EditorOptions.h"
#include "app/Settings.h"
#include "core/CommonDialog.h"
#include "core/PlainTextEditBuffer.h"
#include "document/DocumentHost.h"
#include "document/QuestDocument.h"
#include "document/RecentFiles.h"
#include "document/RecoveryKeeper.h"
#include "insert/InsertionHost.h"
#include "run/QuestRuns.h"
#include "texttools/TextTools.h"

#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QMainWindow>

#include <functional>
#include <memory>

class DateTimeMenu;
class EditCommands;
class SpellingController;
class EditorCompletion;
class EditorWidget;
class LiveCheck;
class InventoryPanel;
class LabelPanel;
class LabelReferenceMenu;
class LinkFollower;
class ShadowLine;
class FindController;
class FrmReference;
class GameController;
class InsertionDialogs;
class KeywordToolBar;
class PlayerController;
class LabelRenameController;
class QuestCheckController;
class RandomTestController;
class MapController;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSessionManager;
class RecentFilesMenu;
class RecoveryPrompts;
class TemplateMenu;

// The main window: holds the quest, the settings and every control and menu,
// runs start-up and hands each command to the code that does its work.
class FrmMain : public QMainWindow, private DocumentHost, private AboutHost, private InsertionHost
{
    Q_OBJECT

public:
    // What the window takes from the world around it.
    struct Context
    {
        QString programDir;       // the program's folder: the tools, and earlier settings
        QString settingsDir;      // holds tarvel.ini; "" for programDir
        QStringList templateDirs; // read in this order; empty for programDir alone
        QStringList arguments;    // the command line without the program
        Dialogs *dialogs = nullptr;
        std::function<QDate()> today = [] {
            return QDate::currentDate();
        };
        std::function<QDateTime()> now = [] {
            return QDateTime::currentDateTime();
        };
        std::function<void()> quit; // ends the program at once
        QString runFolder;          // run copies and compilation; "" for /tmp/tarvel-<uid>
        QString recoveryFolder;     // recovery copies; "" for the user's own
        QString userWordsFile;      // the spelling word list; "" for the user's own
        RecoveryKeeper::Timing recoveryTiming;
    };

    explicit FrmMain(Context context, QWidget *parent = nullptr);
    ~FrmMain() override;

    // The program's icon (a scalable picture).
    static QIcon programIcon();

    // The start-up sequence; runs once, before the window is first shown.
    void startUp();

    // SIGTERM or SIGHUP: the unsaved text is copied for the next start, and
    // the program ends at once without asking.
    void terminate();
    // The desktop session ends: the unsaved text is copied at once; where the
    // session manager lets the user be asked, the unsaved question follows.
    // False when the user cancelled the end of the session.
    bool endSession(bool mayAsk);
    void commitSession(QSessionManager &manager);
    RecoveryKeeper &recovery() { return *m_recovery; }

    // Writes tarvel.ini from the current state. A file that cannot be written is
    // said once in the status line.
    void SaveTarvelSettings();
    // The folder that holds tarvel.ini.
    QString settingsFolder() const;
    // The editor's switches and zoom, kept in tarvel.conf beside tarvel.ini.
    const EditorOptions &editorOptions() const { return m_editorOptions; }
    // Writes the label count and the text's size into the status line.
    void UpdateStatusLine();
    // Places every control for the window's current size.
    void ReSiZeR();

    // Rescans the text and lists its labels in the label panel.
    void RefreshLabelPanel();
    // Rescans the text and lists its items in the inventory panel, while shown.
    void RefreshInventoryPanel();
    // Set after a command wrote "inv+ ": the next Enter refreshes the inventory.
    bool b_INV() const;
    void setB_INV(bool pending);

    QString title() const { return m_document.title(); }
    QuestDocument &document() { return m_document; }
    EditorBuffer &buffer() { return m_buffer; }
    const TarvelSettings &settings() const { return m_settings; }
    int textLen() const { return m_textLen; }
    QString txtRem() const { return m_txtRem; }
    // The last quest report shown.
    QString txtInformer() const { return m_txtInformer; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // DocumentHost
    void clearPanels() override;
    void refreshPanels() override;
    void resetTemplateAdditions() override;
    bool registerRecentFile(const QString &path) override;
    QString questFolder() const override { return m_settings.parQST; }
    void setQuestFolder(const QString &folder) override { m_settings.parQST = folder; }
    void saveSettings() override { SaveTarvelSettings(); }
    void switchKeyboardToRussian() override;
    bool confirmOpen(const QString &path) override;

    // AboutHost
    void showHiddenMenus() override;
    void showDebugButton() override;
    void showAbout();
    // "Справка" -> "Язык URQ": the guide, created at its first use.
    void showUrqReference();
    // InsertionHost
    void refreshLabelPanel() override;
    void refreshInventoryPanelIfShown() override;
    void setInventoryRefreshPending() override { setB_INV(true); }
    void showStatus(const QString &text) override;
    void showInformation(const QString &caption, const QString &text) override;

    void buildControls();
    void buildMenus();
    void buildPanels();
    void colourMenus();

    void readSettings();
    void applyEditorFont();
    void showHolidayGreeting();
    void chooseFont();
    void showHistoryStart();
    void endProgram();
    void offerRecovery();
    void onEditorChanged();
    void setInventoryShown(bool shown);
    void connectTextTools();
    void buildEditingAids();
    void applyEditorOptions();
    void saveEditorOptions();
    // Keeps the docks' places in tarvel.conf, once the map's dock is made.
    void saveDocks();

    Context m_context;
    CommonDialog m_dlgCD;
    TarvelSettings m_settings;
    QString m_settingsFailure; // what the status line said when tarvel.ini could not be written

    QFrame *m_rmk[3] = {};
    QLabel *m_sb = nullptr;
    QLabel *m_lblMove[2] = {};
    EditorWidget *m_txt1 = nullptr;
    QListWidget *m_linv = nullptr;
    QListWidget *m_lLab = nullptr;
    QLabel *m_lblTools0 = nullptr;
    QLineEdit *m_txtTest = nullptr;
    QListWidget *m_File1 = nullptr;
    QPushButton *m_Command1 = nullptr;
    QAction *m_mvInv = nullptr;        // "инвентарь": the inventory panel is shown
    QAction *m_mSortL = nullptr;       // "Сортировать метки"
    QAction *m_mWatch = nullptr;       // "Индикатор изменений текста"
    QAction *m_mHighlight = nullptr;   // "Подсветка синтаксиса"
    QAction *m_mCheckTyping = nullptr; // "Проверять при наборе"
    QAction *m_mLineNumbers = nullptr; // "Номера строк"
    QAction *m_mWrap = nullptr;        // "Переносить длинные строки"
    QAction *m_mSpelling = nullptr;    // "Проверять орфографию"
    EditorOptions m_editorOptions;
    LiveCheck *m_liveCheck = nullptr;         // check marks while typing
    EditorCompletion *m_completion = nullptr; // label and item completion
    EditCommands *m_editCommands = nullptr;   // undo, redo, cut, copy, paste, select all
    SpellingController *m_spelling = nullptr; // underlines and the pop-up menu's entries

    PlainTextEditBuffer m_buffer;
    QuestDocument m_document;
    RecoveryKeeper *m_recovery = nullptr;
    std::unique_ptr<RecoveryPrompts> m_recoveryPrompts;
    bool m_sessionAnswered = false; // the end of the session asked about unsaved text
    RecentFiles m_recentFiles;
    RecentFilesMenu *m_recentFilesMenu = nullptr; // mLast(1) to mLast(10)
    PlayerController *m_player = nullptr;         // the built-in player's window
    QuestCheckController *m_questCheck = nullptr; // "Проверить квест" and its window
    LabelRenameController *m_labelRename = nullptr; // "Переименовать метку..."
    RandomTestController *m_randomTest = nullptr; // "Случайные прогоны" and its window
    MapController *m_questMap = nullptr;          // "Карта квеста" and its window
    GameController *m_game = nullptr; // the quest as a published game: its dialect, properties, zip

    LabelPanel *m_labelPanel = nullptr;
    LabelReferenceMenu *m_labelMenu = nullptr;
    LinkFollower *m_linkFollower = nullptr;
    InventoryPanel *m_inventoryPanel = nullptr;
    ShadowLine *m_shadowLine = nullptr;

    // Insertion aids
    KeywordToolBar *m_toolBar = nullptr;
    TemplateMenu *m_templateMenu = nullptr;
    DateTimeMenu *m_dateTime = nullptr;
    InsertionDialogs *m_insertionDialogs = nullptr;
    int m_textLen = 0; // wrap width
    QString m_txtRem;  // default of the prompted line prefix

    QuestRuns m_runs;      // interpreter runs and compilation
    QString m_txtInformer; // the last quest report
    // The "Текст" menu's commands, and find and replace.
    TextTools m_textTools;
    FindController *m_findController = nullptr;
    FrmReference *m_reference = nullptr;
};
