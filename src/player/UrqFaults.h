#pragma once

#include "player/UrqReport.h"

#include <QString>

// The texts of the faults that stop a game: the English one of the transcript
// and the Russian one the player window shows.
namespace UrqFaults {

QString transcriptText(UrqReport::Fault fault, const QString &detail);
QString windowText(UrqReport::Fault fault, const QString &detail);
// "Строка 12: нет метки «зал», игра идёт дальше".
QString missingLabelText(const UrqNotice &notice);

} // namespace UrqFaults
