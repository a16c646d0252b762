#include "core/Dialogs.h"

#include "core/TextFile.h"

bool mayOverwrite(Dialogs &dialogs, const QString &path)
{
    return !FileExists(path)
           || dialogs.message(QStringLiteral("Файл ") + path
                                  + QStringLiteral(" уже существует. Записать поверх него?"),
                              Dialogs::Buttons::YesNo,
                              Dialogs::Icon::None,
                              QStringLiteral("Э?!"),
                              Dialogs::Answer::No)
                  == Dialogs::Answer::Yes;
}
