#pragma once

#include "texttools/FindReplace.h"

#include <QTimer>
#include <QWidget>

class EditorBuffer;
class QLabel;
class QPlainTextEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The find-and-replace tool window `frmFind`: a search text with its history, a
// replacement, and buttons that search, replace one or all occurrences and put a
// line break or a tab into the fields. Created once, then hidden and shown.
class FrmFind : public QWidget
{
    Q_OBJECT

public:
    // The window floats over `owner` and works on its editor buffer; while it
    // is shown every match is marked in `view`, the editor showing the buffer
    // (none: nothing is marked).
    FrmFind(EditorBuffer &editor, QWidget *owner, QPlainTextEdit *view = nullptr);

    QString searchText() const;
    // "Регулярное выражение" and "Слово целиком".
    FindOptions options() const;
    // Counts and marks the matches again now, rather than after the short
    // pause that follows typing.
    void refreshMatches();

    // Selects the next match at or behind `start`, wrapping to the top; when the
    // text or the search text is empty, or nothing matches, hides the window
    // instead and returns false.
    bool FindNextMatch(int start);
    // Adds a search text to the end of the history list unless it is there.
    void appendToHistory(const QString &text);

    void search(); // "Поиск"
    // "Замена": with "заменять все" every occurrence; otherwise the occurrence
    // shown selected, and then the next one is shown. Any other selection first
    // shows the next occurrence, which the next "Замена" replaces.
    void replace();
    void insertLineBreak(); // "Перевод каретки"
    void insertTab();       // "Табуляция"
    // The next time the window becomes active (at once when it is active),
    // the focus goes to the replacement field, its text selected.
    void focusReplacementOnActivation();
    // Hides the window and hands the focus back to the editor's window.
    void hideToOwner();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What a field had selected when it lost the focus; a line edit forgets its
    // selection then, and the buttons write over it.
    struct FieldSelection
    {
        bool saved = false; // set on losing the focus, cleared on getting it back
        int start = 0;
        int length = 0;
    };

    void buildControls();
    // Counts and marks the matches after a short pause.
    void scheduleRefresh();
    // Marks the matches in and near the editor's view.
    void markMatchesInView();
    // Each time the window becomes active: the history keeps the search text,
    // which the editor's selection or the word at its caret then replaces.
    void activated();
    // Puts back the selection `field` had when it lost the focus.
    void restoreSelection(QWidget *field);
    // The line edit holding a field's text, and the memory of its selection.
    QLineEdit *lineEditOf(QWidget *field) const;
    FieldSelection &selectionOf(QWidget *field);

    EditorBuffer &m_editor;
    QComboBox *m_cmbSearch = nullptr;
    QLineEdit *m_txtReplace = nullptr;
    bool m_toReplacement = false; // "Заменить" opened the window
    QCheckBox *m_chkRAll = nullptr;
    QPushButton *m_cmdFind = nullptr;
    QPushButton *m_cmdReplace = nullptr;
    QPushButton *m_cmdVbcrlf = nullptr;
    QPushButton *m_cmdVbTab = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QCheckBox *m_chkRegex = nullptr;
    QCheckBox *m_chkWholeWord = nullptr;
    QLabel *m_lblCount = nullptr;
    QPlainTextEdit *m_view;
    QTimer m_refreshTimer;
    // The matches counted last, as editor positions (start, end), in order.
    QList<std::pair<int, int>> m_shownMatches;
    // The field that had the focus last: m_cmbSearch or m_txtReplace.
    QWidget *m_lastField = nullptr;
    FieldSelection m_searchSelection;
    FieldSelection m_replaceSelection;
};
