#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Re-flowing one paragraph for the fixed-width screen of urq_dos: cutting it
// into pieces no longer than a width and aligning the pieces. Positions are
// 1-based; a blank is the space character only.

// How the pieces of a paragraph are aligned.
enum class Ravnenie { Left, Center, Right, Justify };

// The width used when none has been chosen.
constexpr int DefaultTextLen = 78;

// Where to cut the next piece from `text` for width `ZonaP`: `ZonaP` when no
// blank stands among the first `ZonaP` characters, otherwise the position of
// the last blank among positions 1 to `ZonaP` + 1.
int ZonaPerenosa(QStringView text, int ZonaP);

// Wraps one paragraph (no line breaks) to width `ZonaP` and aligns the pieces;
// they come back joined with CR LF. A width of 0 or less leaves the paragraph
// as it is. Time is linear in the paragraph.
QString Perenos(QStringView text, int ZonaP, Ravnenie alignment);

// Perenos for every line of `text` (lines split at CR LF), joined again with
// CR LF; a width of 0 or less leaves the text as it is. Linear in the text.
QString formatLines(QStringView text, int ZonaP, Ravnenie alignment);

// The alignments of the pieces `stroki`, changed in place and returned joined
// with CR LF.
// Left: leading blanks go, every run of blanks becomes one blank.
QString LeftF(QStringList &stroki, int ZonaP);
// Centre: a piece shorter than the width gets half the missing blanks in front,
// an exact half rounded to the even neighbour.
QString Center(QStringList &stroki, int ZonaP);
// Right: a piece shorter than the width gets the missing blanks in front.
QString RightF(QStringList &stroki, int ZonaP);
// Justify: every piece but the last that is longer than half the width and
// shorter than the width has its first blanks doubled, in two passes.
QString Justify(QStringList &stroki, int ZonaP);

// The width the user's answer to the width prompt gives: nothing when the answer
// is empty or no number (the caller then uses the default), otherwise the number
// rounded half to even and held to the 16-bit range.
std::optional<int> widthFromAnswer(const QString &answer);
