#pragma once

class QCoreApplication;

namespace dotmold {

// Installs Qt's own Chinese texts (qtbase_zh_CN, from Debian's Qt translations
// package) on the application, so that the menus and dialogs Qt draws (a text
// box's context menu, the file dialogs) speak the window's language. Returns
// false, changing nothing, when the translations are not installed.
bool installQtTranslations(QCoreApplication& application);

}  // namespace dotmold
