#pragma once

#include "core/LineMarks.h"

#include <QPlainTextEdit>

#include <optional>
#include <vector>

class EditorCompletion;
class QuestHighlighter;

// The quest editing area `txt1`: a plain-text edit in one font that pastes only
// plain text and shows whether it has the focus by its background. It colours
// the quest, can show line numbers in a margin, and zooms its font.
class EditorWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit EditorWidget(QWidget *parent = nullptr);

    QuestHighlighter *highlighter() const { return m_highlighter; }
    // The completion list that follows the typing; the editor leaves the keys
    // of the open list to it.
    void setCompletion(EditorCompletion *completion) { m_completion = completion; }

    void setLineNumbersShown(bool shown);
    bool lineNumbersShown() const { return m_lineNumbersShown; }
    // The width of the line number margin (0 while hidden).
    int lineNumberWidth() const;

    // Coverage marks in the line-number margin (see LineMarks): a line no game
    // ran gets a red mark, a line some game ran a green one, and pointing at a
    // marked line tells its count and the marks' label. A line whose text is
    // edited loses its mark; lines inserted or removed above move the marks
    // below with their lines. While marks are set the margin shows even with
    // the line numbers hidden. Setting new marks replaces the old ones.
    void setLineMarks(const LineMarks &marks);
    void clearLineMarks();
    bool hasLineMarks() const { return m_markedLines > 0; }
    // The count of a marked line (1-based), nothing for an unmarked one.
    std::optional<quint64> lineMark(int line) const;
    // What pointing at the line shows: "Строку выполнили игр: 3 (случайные
    // прогоны)", "Ни одна игра не выполнила эту строку (...)"; "" for none.
    QString lineMarkText(int line) const;
    static QColor neverRunColour();
    static QColor runColour();

    // The font the author chose; the editor shows it enlarged or reduced by
    // the zoom, in whole points.
    QFont chosenFont() const { return m_chosenFont; }
    void setChosenFont(const QFont &font);
    int zoom() const { return m_zoom; }
    void setZoom(int points);
    // Ctrl+= and Ctrl+wheel up: one point larger; Ctrl+- and wheel down:
    // smaller; Ctrl+0: the chosen font.
    void zoomBy(int points) { setZoom(m_zoom + points); }
    static constexpr int MinPointSize = 4;
    static constexpr int MaxPointSize = 72;

    // The font's character set as the settings file stores it (204 is Cyrillic).
    int charset() const { return m_charset; }
    void setCharset(int charset) { m_charset = charset; }

    // Replaces the selection with the clipboard's plain text; does nothing while
    // the clipboard holds a picture.
    void pastePlainText();

    // Ctrl+V on the V key, whatever the keyboard layout (on the Russian layout the
    // same key types "М").
    static bool isPasteKey(const QKeyEvent &event);

Q_SIGNALS:
    void zoomChanged(int points);
    // Marks were set, cleared, or the last one was lost to an edit.
    void lineMarksChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void setBackground(const QColor &colour);
    void handleKey(QKeyEvent *event);
    void updateMargin();
    void paintLineNumbers(QPaintEvent *event);
    void scrollLineNumbers(const QRect &rect, int dy);
    // The number of the last block that shows in the viewport.
    int lastVisibleBlock() const;
    void followLineMarks(int position, int charsRemoved, int charsAdded);
    bool marginShown() const;
    friend class LineNumberMargin;

    int m_charset = 204;
    QuestHighlighter *m_highlighter = nullptr;
    EditorCompletion *m_completion = nullptr;
    QWidget *m_lineNumbers = nullptr;
    bool m_lineNumbersShown = true;
    QFont m_chosenFont;
    int m_zoom = 0;
    // By block: the count (-1: no mark) and the text it was given for.
    struct Mark
    {
        qint64 count = -1;
        size_t textHash = 0;
    };
    std::vector<Mark> m_marks;
    int m_markedLines = 0;
    QString m_marksLabel;
};
