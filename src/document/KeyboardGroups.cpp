#include "document/KeyboardGroups.h"

#include <QList>
#include <QString>

int russianKeyboardGroup(QStringView symbolsName)
{
    // Layouts appear as "name", "name(variant)" or "name(variant):group"; the first
    // layout after the model's "pc" has no group suffix and is group 1. Options
    // such as "inet(evdev)" or "group(alt_shift_toggle)" come later without one.
    bool firstLayoutSeen = false;
    for (QStringView token : symbolsName.split(u'+', Qt::SkipEmptyParts)) {
        int group = 0;
        const qsizetype colon = token.indexOf(u':');
        if (colon >= 0) {
            bool ok = false;
            group = token.mid(colon + 1).toInt(&ok);
            if (!ok)
                continue;
            token = token.left(colon);
        } else {
            if (firstLayoutSeen || token == u"pc")
                continue;
            group = 1;
        }
        firstLayoutSeen = true;
        const qsizetype paren = token.indexOf(u'(');
        const QStringView name = paren >= 0 ? token.left(paren) : token;
        if (name == u"ru")
            return group;
    }
    return 0;
}
