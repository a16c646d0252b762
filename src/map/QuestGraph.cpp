#include "map/QuestGraph.h"

#include "map/QuestMap.h"
#include "urq/QuestOutline.h"

namespace QuestGraph {

QString dot(QStringView text, const QString &name)
{
    const QuestOutline outline(text);
    return QuestMap(outline).dot(name);
}

} // namespace QuestGraph
