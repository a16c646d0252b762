#pragma once

#include <QList>
#include <QObject>
#include <QString>

class EditorBuffer;
class InsertionHost;
class QLabel;
class QWidget;

// The keyword toolbar in the toolbar strip: a column of labels `lblToolBar(i)`,
// one for each URQ keyword, then those that templates add. A click writes the
// entry's text at the caret (or asks for the location or link editor), a hover
// highlights the entry and shows its help line, and "-выше-" and "-ниже-" move
// the whole column by one entry, without limit.
class KeywordToolBar : public QObject
{
    Q_OBJECT

public:
    static constexpr int KeywordCount = 29;
    // Place of an entry inside the strip, in twips.
    static constexpr int EntryLeft = 45;
    static constexpr int EntryWidth = 510;
    static constexpr int EntryHeight = 210;
    static constexpr int FirstTop = 150;

    // Creates entry 0; `up` and `down` are the strip's scroll labels.
    KeywordToolBar(QWidget *strip,
                   QLabel *up,
                   QLabel *down,
                   EditorBuffer &buffer,
                   InsertionHost &host,
                   QObject *parent = nullptr);

    // Start-up: the entries of keywords 1 to 28 below entry 0.
    void build();
    // An entry directly below the last one (a template's, after start-up).
    void appendEntry(const QString &caption, const QString &tag);
    // Removes the entries that templates added; false when there were none.
    bool removeTemplateEntries();

    int count() const { return int(m_entries.size()); }
    QLabel *entry(int index) const { return m_entries.at(index).label; }
    QString tag(int index) const { return m_entries.at(index).tag; }
    // Top of an entry inside the strip, in twips.
    int top(int index) const { return m_entries.at(index).top; }

    void click(int index);
    void hover(int index);
    // Scroll label 0 ("-выше-") moves the column up by one entry, 1 ("-ниже-") down.
    void scroll(int direction);

Q_SIGNALS:
    void locationEditorRequested();
    void linkEditorRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QLabel *label = nullptr;
        QString tag;
        int top = 0; // twips
    };

    void place(const Entry &entry) const;
    static void paintEntry(QLabel *label, bool highlighted);
    int indexOf(const QObject *label) const;

    QWidget *m_strip;
    QLabel *m_scroll[2];
    EditorBuffer &m_buffer;
    InsertionHost &m_host;
    QList<Entry> m_entries;
    QLabel *m_highlighted = nullptr;
};
