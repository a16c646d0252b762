#pragma once

#include "urq/UrqDialect.h"

#include <QList>
#include <QString>
#include <QStringView>

// Short help on the words of URQ: every operator, the words of expressions and
// the system variables, each with its form, one line of what it does, an
// example and what the other players' dialects read differently. One table for
// the editor's hover help and the language server. Widget-free.
struct UrqReferenceEntry
{
    enum class Kind : quint8 { Operator, ExpressionWord, SystemVariable };

    QString word; // as written, lower case; a prefix ends in "_" ("count_", "inv_")
    Kind kind = Kind::Operator;
    QString form;    // "btn метка, надпись"
    QString summary; // "кнопка: переход на метку"
    QString example; // "btn кухня, Пойти на кухню"
    // What reads it differently, per dialect; empty where all four agree.
    QList<std::pair<UrqDialect::Kind, QString>> dialects;
};

// The whole table, operators first, in the order of the guide.
const QList<UrqReferenceEntry> &urqReference();

// The entry for a word as it stands in a quest, ignoring letter case: an
// operator or expression word itself, a system variable, or a name made of a
// prefix ("count_кухня", "inv_меч", "rnd6"); nullptr for any other word.
const UrqReferenceEntry *urqReferenceFor(QStringView word);

// The help as plain text: the form, the line of what it does, the example, and
// the dialects' differences, the one in force (`dialect`) marked.
QString urqReferenceText(const UrqReferenceEntry &entry, UrqDialect dialect = UrqDialect());

// The word of a quest line the help could speak of around `column` (0-based,
// inside the line or just behind a word): a run of letters, digits, "_", and a
// trailing "+" or "-" of "inv+"/"inv-"; empty where there is no word.
QString urqWordAt(QStringView line, int column);

// The entry for the word at `column` of a quest line: an operator only where a
// command begins (the line's start, behind "&", "then" or "else"), so that the
// words of printed text are not taken for operators; nullptr for none.
const UrqReferenceEntry *urqReferenceAt(QStringView line, int column);
