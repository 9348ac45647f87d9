#pragma once

class QTranslator;

// Loads Qt's own Japanese texts (qtbase_ja: the standard file dialogs, the message boxes'
// buttons) from where Qt keeps its translations, and installs them in the application.
// False when they are not installed (package qt6-translations-l10n): Qt's texts stay English.
bool InstallQtJapanese(QTranslator& translator);
