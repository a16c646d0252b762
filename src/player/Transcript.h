#pragma once

#include "player/UrqReport.h"

#include <QString>
#include <QStringList>

// The transcript: a plain-text record of a game, one item a line, that players
// print so that two runs of a quest can be compared line for line.
namespace Transcript {

// "TAG value", or the tag alone for an empty value; line breaks inside the value
// written as the two characters \n.
QString line(const QString &tag, const QString &value = QString());

// The lines for what changed since the previous report: CLS, TEXT, the side
// effects, WARN for missing labels, INV.
void appendChanges(const UrqReport &report, QStringList &out);
// BUTTONS / BTN, LINKS / LINK, and (when asked for) USES / USE.
void appendChoices(const UrqReport &report, bool withUses, QStringList &out);

QString inventoryText(const QList<UrqInventory::Item> &items);

} // namespace Transcript
