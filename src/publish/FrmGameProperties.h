#pragma once

#include "publish/GameFolder.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "Свойства игры": what the game says about itself when it is published (title,
// author, language, date of first publication, genre, description), the player
// it is written for and the encoding of its quest file, with its IFID shown.
class FrmGameProperties : public QDialog
{
    Q_OBJECT

public:
    // `problems`: files of the game folder that could not be read, and what
    // the web player would refuse, shown above the fields (OK writes them
    // anew).
    FrmGameProperties(const GameInfo &info, const QStringList &problems, QWidget *parent = nullptr);

    // The fields as the author left them; the IFID as given.
    GameInfo info() const;

    // The encodings offered, in the order of the list.
    static QList<TextEncoding> encodings();

private:
    void checkDate();
    void checkAuthor();

    GameInfo m_info;
    QLineEdit *m_txtTitle = nullptr;
    QLineEdit *m_txtAuthor = nullptr;
    QLabel *m_lblAuthorNote = nullptr;
    QLineEdit *m_txtLanguage = nullptr;
    QLineEdit *m_txtFirstPublished = nullptr;
    QLineEdit *m_txtGenre = nullptr;
    QPlainTextEdit *m_txtDescription = nullptr;
    QComboBox *m_cmbDialect = nullptr;
    QComboBox *m_cmbEncoding = nullptr;
    QLabel *m_lblIfid = nullptr;
    QPushButton *m_cmdOK = nullptr;
};
