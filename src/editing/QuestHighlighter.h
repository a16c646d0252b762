#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTimer>

#include <array>
#include <memory>

class QPlainTextEdit;
class Speller;
class QTextDocument;

// Colours the quest in an editor through its blocks' layout formats, so the
// text, its undo and the saved bytes never change. Only the blocks being shown
// are coloured, when they are painted; the block comment state that a line
// hands to the next is worked out for the rest of the text in idle slices.
// A large quest thus opens as fast as without colouring, and a keystroke
// recolours the lines it touched.
class QuestHighlighter : public QObject
{
    Q_OBJECT

public:
    explicit QuestHighlighter(QPlainTextEdit *edit);

    bool isEnabled() const { return m_enabled; }
    // Off takes every colour away; on colours what is shown at the next paint.
    void setEnabled(bool enabled);

    // Colours the blocks from `first` to block number `last` that are not
    // coloured as their text and the lines above now stand. The editor calls
    // this before it paints them.
    void colourBlocks(const QTextBlock &first, int last);

    // True while comment states of the text below remain to be worked out.
    bool hasPendingWork() const { return m_validStates < m_blockCount; }
    // Works out every remaining state now (tests, benchmarks).
    void finishPendingWork();

    // The format of a kind of piece (QuestColouring::Kind).
    static QTextCharFormat format(int kind);

    // Underlines the misspelt words of what the player reads, whether the
    // colours are on or off; nullptr takes the underlines away. Lines are
    // checked as they are coloured: when shown, and again when edited.
    void setSpeller(std::shared_ptr<const Speller> speller);
    const Speller *speller() const { return m_speller.get(); }
    // Checks every line again when next shown: the words let stand changed.
    void recheckAll();
    // The look of a misspelt word: a blue dashed line, unlike the check's marks.
    static QTextCharFormat misspeltFormat();
    // The block comment state `block` starts in.
    int commentStateBefore(const QTextBlock &block);

private:
    void contentsChanged(int position, int removed, int added);
    void documentReplaced();
    // Works out block states in text order, up to block `last` or until the
    // clock runs out; true when done.
    bool advanceStates(int last, qint64 budgetNs = -1);
    int startStateOf(const QTextBlock &block) const;
    void colourBlock(QTextBlock &block, int startState);
    void clearAll();
    void scheduleIdle();

    QPlainTextEdit *m_edit;
    // Gone with the editor's old document when it is given another.
    QPointer<QTextDocument> m_document;
    bool m_enabled = true;
    std::shared_ptr<const Speller> m_speller;
    int m_blockCount = 0;
    // Blocks 0 .. m_validStates - 1 hold their end state in userState().
    int m_validStates = 0;
    // After an edit: from block m_resumeAfter + 1 on, an unchanged end state
    // means the states up to m_resumeValid are still right.
    int m_resumeAfter = -1;
    int m_resumeValid = -1;
    QTimer m_idle;
};
