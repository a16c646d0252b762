#pragma once

#include "texttools/Wrapping.h"

#include <QRandomGenerator>
#include <QString>

#include <functional>

class Dialogs;
class EditorBuffer;

// The commands of the "Текст" menu: line prefixes, wrapping and alignment, letter
// case and the scrambles. Each rewrites the editor's selection with one write,
// which the editor undoes in one step. The line tools (prefixes, wrapping and
// alignment) take the selection as whole lines: see selectLines().
class TextTools
{
public:
    // `textLen` (the wrap width) and `txtRem` (the offered prefix) belong to the
    // main window and live as long as this object.
    TextTools(EditorBuffer &buffer, Dialogs &dialogs, int &textLen, QString &txtRem);

    void comment();      // "Закомментировать"
    void uncomment();    // "Раскомментировать"
    void addPrefix();    // "<x> + <текст>"
    void removePrefix(); // "<x> - <текст>"

    void askWidth(); // "Форматирование текста:..."
    // "По левому краю", "По центру", "По правому краю", "Равномерно".
    void FormatSelection(Ravnenie alignment);

    void upperCase(); // "ВЕРХНИЙ РЕГИСТР"
    void lowerCase(); // "нижний регистр"
    void anagram();   // "Шифровка \"Анаграмма\""
    void mirror();    // "ОтражениееинежартО"

private:
    // Writes the selected text through `rewrite` back over the selection, in one
    // write, and then selects what was written unless told otherwise. Does nothing
    // and returns false when nothing is selected.
    bool rewriteSelection(const std::function<QString(const QString &)> &rewrite,
                          bool selectResult = true);
    // Selects the lines the line tools work on: a selection that ends at the
    // start of a line ends at the end of the line before, and no selection
    // stands for the caret's line.
    void selectLines();
    // Asks for a prefix offering txtRem, and keeps the answer there.
    QString askPrefix(const QString &prompt, const QString &title);

    EditorBuffer &m_buffer;
    Dialogs &m_dialogs;
    int &m_textLen;
    QString &m_txtRem;
    // Seeded once a run; every shuffle draws on from where the last one stopped.
    QRandomGenerator m_random;
};
