#pragma once

#include <QString>
#include <QStringView>

// The words and numbers of the status line: label count, text size, selection.

// Which words a count is followed by.
enum class WordSet { Labels, Characters, Selected };

// The Russian word form that agrees with a count n ("1 метка", "2 метки", "5 меток").
QString CountForm(qint64 n, WordSet words);

// The size part of the status line: "L б" up to 1024 characters, else kilobytes
// with at most two decimals ("1,5 Кб", "2, Кб"); then ", S символов выделено" and
// the like when something is selected.
QString FileSizeText(qint64 length, qint64 selectionLength, QStringView decimalSeparator);

// "В файле содержится N меток, размер файла ..." as the status line shows it,
// ending in ", кодировка <encoding>" when `encoding` is not empty and in
// ", плеер <dialect>" when `dialect` is not empty, then ", файл 2 из 9 игры"
// when the quest is file `gamePart` (1-based) of a game of `gameFiles` files.
QString statusLineText(qint64 labelCount,
                       qint64 length,
                       qint64 selectionLength,
                       QStringView decimalSeparator,
                       QStringView encoding = {},
                       QStringView dialect = {},
                       int gamePart = 0,
                       int gameFiles = 0);
