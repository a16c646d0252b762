#pragma once

class QCoreApplication;

// Makes Qt's own texts (standard buttons, file and font dialogs, the editor's
// context menu) Russian, whatever the user's locale: the program speaks Russian
// only. False when Qt's Russian translation is not installed.
bool installRussianQtTranslation(QCoreApplication &app);
