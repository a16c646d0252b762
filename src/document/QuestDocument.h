#pragma once

#include "core/EditorBuffer.h"
#include "core/TextEncoding.h"
#include "document/FileStamp.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CommonDialog;
class Dialogs;
class DocumentHost;

// The one quest being edited: its text in the editor buffer, the file it belongs
// to (`curFile`), the change star, and the commands that load and write it.
class QuestDocument : public QObject
{
    Q_OBJECT

public:
    static inline const QString QuestFilter
        = QStringLiteral("Quests (*.qst)|*.qst|All Files(*.*)|*.*|");

    QuestDocument(EditorBuffer &buffer,
                  CommonDialog &dlgCD,
                  Dialogs &dialogs,
                  DocumentHost &host,
                  const QString &programDir,
                  QObject *parent = nullptr);

    QString curFile() const { return m_curFile; }
    // "Tarvel", "Tarvel [file]" or, after a change, "Tarvel [file*]".
    QString title() const;
    // True from the first change after a load or save until the next one.
    bool isChanged() const { return m_changed; }

    // The editor's text changed.
    void markChanged();

    // What the next save writes: the encoding the file was read in (with its
    // byte-order mark, if it had one), Windows-1251 for a new quest.
    TextEncoding encoding() const { return m_encoding; }
    // Chooses the encoding of the next save; a change counts as an unsaved change.
    void setEncoding(TextEncoding encoding);

    // Reads a quest file into the editor and binds the document to it; false
    // (and nothing changed) when the file cannot be read.
    bool load(const QString &path);

    void newDocument();                       // "Новый"
    void open();                              // "Открыть"
    bool save(const QString &name);           // "" asks for a file
    bool saveQ() { return save(m_curFile); }  // "Записать"
    bool saveAs() { return save(QString()); } // "Записать как..."
    // The program's arguments joined by single spaces name a quest to open; a
    // relative name is taken in the working folder of the start.
    void openFromCommandLine(const QStringList &arguments);
    // Whether "Записать" is offered: there is something to save (a change, or a
    // text that has no file yet).
    bool saveEnabled() const { return m_changed; }

    // Asks whether to keep unsaved changes before they would be lost. Returns
    // false when the user cancelled, or chose to save and the save failed.
    bool confirmDiscardChanges();

    // Brings back unsaved text of the quest file `file` (in `encoding`) as a
    // load would show it, but marked as changed: the next "Записать" writes it there.
    void restore(const QString &file, TextEncoding encoding, const QString &text, int caret);
    // The text of the quest file as a load reads it, and the encoding it is in;
    // false when it cannot be read.
    bool readQuest(const QString &path, QString &text, TextEncoding &encoding) const;

    // Asks whether to read the file again when another program changed it
    // since it was loaded or saved here; asks once for each such change, "Нет"
    // the default. Reading it again is one edit the user can undo. A file
    // deleted meanwhile is said once.
    void checkDiskChange();

Q_SIGNALS:
    void titleChanged(const QString &title);
    void encodingChanged(TextEncoding encoding);
    // The text turned from saved to changed, or back (a save, a load, "Новый").
    void changedStateChanged(bool changed);
    // The user chose not to save the changes.
    void changesDiscarded();
    // The text was written to its file.
    void saved();
    // The file is about to be read again over the window's text.
    void aboutToReload();

private:
    // The quest file's bytes, read as a load reads them, and their encoding;
    // nothing when the file cannot be read.
    std::optional<QByteArray> readQuestFile(const QString &path, TextEncoding &encoding) const;
    // The encoding a quest file's bytes are read in: its game folder's
    // manifest's, or the one they show. Any thread.
    static TextEncoding questEncoding(const QString &path, QByteArrayView bytes);
    // Shows the bytes of the quest file just read.
    void showRead(const QByteArray &bytes, TextEncoding encoding);
    // Shows `text` read from the quest file.
    void showLoaded(QString text, TextEncoding encoding);
    // Shows the text in `encoding` that `fillBuffer` gives the buffer.
    void showLoaded(TextEncoding encoding, const std::function<void()> &fillBuffer);
    void setLoadedText(QString text);
    void adoptEncoding(TextEncoding encoding);
    bool mayOverwriteChangedFile();
    enum class WriteOutcome {
        Written,
        Declined,            // the user would not have characters written as "?"
        Failed,              // not written; the user was told
        FailedSaveElsewhere, // not written, and the user will write it elsewhere
    };
    WriteOutcome writeQuest();
    void setTitleState(bool bound, bool changed);

    EditorBuffer &m_buffer;
    CommonDialog &m_dlgCD;
    Dialogs &m_dialogs;
    DocumentHost &m_host;
    QString m_programDir;
    QString m_curFile;
    bool m_bound = false; // the title names a file (possibly "")
    bool m_changed = false;
    TextEncoding m_encoding;
    FileStamp m_diskStamp;      // the file as last loaded or saved here
    FileStamp m_declinedStamp;  // a change on disk the user chose not to read
    bool m_toldMissing = false; // the file's deletion was said
    // The file an open has shown, kept while that open goes on: listing the
    // quest as a recent file reads it again at once.
    struct ShownFile
    {
        QByteArray bytes;
        TextEncoding encoding;
    };
    bool m_rememberingShown = false;
    std::optional<ShownFile> m_lastShown;
    // Remembers the files shown until the returned guard goes.
    [[nodiscard]] auto rememberShownWhileOpening();
    QString m_shownTitle = QStringLiteral("Tarvel"); // the title last announced
};
