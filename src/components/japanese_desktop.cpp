/*
 * Makes Qt's own texts and the window font Japanese. The translator is loaded from Qt's
 * translations folder and parented to the application. The font is built from whichever of the
 * listed families are installed.
 */
#include "components/japanese_desktop.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

namespace fenrik {

bool InstallQtJapaneseTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QFont PickFont(const QStringList& families) {
  const QStringList installed = QFontDatabase::families();
  QStringList available;
  for (const QString& family : families)
    if (installed.contains(family, Qt::CaseInsensitive)) available << family;
  QFont font = QApplication::font();
  // The installed families keep their order of preference, so later ones fill in glyphs that
  // earlier ones lack.
  if (!available.isEmpty()) font.setFamilies(available);
  // The 12-pixel size applies even when no listed family is installed.
  font.setPixelSize(12);
  return font;
}

QFont JapaneseWindowFont() {
  return PickFont({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                   QStringLiteral("IPAGothic")});
}

}  // namespace fenrik
