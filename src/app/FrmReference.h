#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

// "Справка" → "Язык URQ": the guide to the language (the resource
// data/reference/urq.md, Markdown) with a search field over it.
class FrmReference : public QWidget
{
    Q_OBJECT

public:
    // The guide's resource path.
    static inline const QString GuidePath = QStringLiteral(":/reference/urq.md");

    explicit FrmReference(QWidget *owner);

    // The guide as stored, Markdown.
    static QString guideText();

    // Marks every occurrence of `text` (ignoring case) and selects the next
    // one behind the selection, round to the top; says how many there are.
    void search(const QString &text);

private:
    QLineEdit *m_txtSearch = nullptr;
    QLabel *m_lblFound = nullptr;
    QTextBrowser *m_txtGuide = nullptr;
};
