#pragma once

#include <QList>
#include <QString>

// A button that a template adds to the keyword toolbar.
struct TemplateButton
{
    QString caption;
    QString description; // the help line of the entry
    QString snippet;     // what a click writes, selection markers included

    // The toolbar entry's tag: description, "°°°", snippet.
    QString tag() const;
};

// One template file read through its markers: the title ("_название="), the
// help text ("_:помощь" ... "_end"), the block appended to the quest
// ("_:шаблон" ... "_end") and the toolbar buttons ("_btn <caption>,
// <description>", each with a section "_:<caption without its first
// character>" ending at a line that begins with "_end"). Markers are matched in
// any letter case and only their first occurrence counts. Whatever the file
// holds, parsing yields some (possibly empty) parts and never fails.
class Template
{
public:
    Template() = default;
    // `text`: the whole file, decoded, with CR LF line ends.
    explicit Template(const QString &text);

    // Blanks at both ends removed; "" when missing or when no CR ends its line.
    const QString &title() const { return m_title; }
    // Blanks at both ends removed; "" when missing or without its "_end".
    const QString &help() const { return m_help; }
    // The block as written, final line end included; "" when missing, without
    // its "_end", or made of spaces, tabs and line breaks only.
    const QString &mainBlock() const { return m_mainBlock; }
    const QList<TemplateButton> &buttons() const { return m_buttons; }

private:
    void readTitle(const QString &text);
    void readHelp(const QString &text);
    void readMainBlock(const QString &text);
    void readButtons(const QString &text);
    void readSnippets(const QString &text);
    QString m_title;
    QString m_help;
    QString m_mainBlock;
    QList<TemplateButton> m_buttons;
};
