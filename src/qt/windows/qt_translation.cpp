/*
 * Installs Qt's own translation catalogue for the program's language, loaded from Qt's installed
 * translations; English needs none.
 */
#include "qt/windows/qt_translation.h"

#include <QLibraryInfo>
#include <QTranslator>

#include "platform/strings.h"

namespace tessora {

void TranslateQt(QCoreApplication& app) {
  const std::string_view code = CurrentLanguage();
  if (code == "en") return;
  // Owned by the application, so an installed translator outlives this call.
  auto* translator = new QTranslator(&app);
  if (translator->load(
          QStringLiteral("qtbase_") + QString::fromUtf8(code.data(), qsizetype(code.size())),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;  // Qt's own texts stay English
}

}  // namespace tessora
