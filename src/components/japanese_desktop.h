#pragma once
// What makes Qt's own parts of the window Japanese like the rest: Qt's
// translations of its standard texts (file dialogs, message-box buttons,
// context menus) and a font whose half-width katakana join their voiced
// marks ("ﾌﾟ", "ﾍﾙﾌﾟ") in menus and captions.
#include <QFont>

class QCoreApplication;

namespace fenrik {

// Loads Qt's Japanese translations (qtbase_ja from Qt's translations folder)
// into `app`, whatever the locale: every text of the window is Japanese.
// False when the file is not installed; Qt's texts then stay English.
bool InstallQtJapaneseTranslations(QCoreApplication& app);

// The first installed family of `families`, 12 pixels high; the
// application's font when none is installed.
QFont PickFont(const QStringList& families);

// The window font: a proportional Japanese font with half-width forms (the
// IPA fonts where the Windows ones are missing).
QFont JapaneseWindowFont();

}  // namespace fenrik
