// Qt's own texts in the program's language.
#pragma once

#include <QCoreApplication>

namespace tessora {

// Qt's own texts (the buttons of message boxes, the colour dialog) in the language the string
// table uses, from Qt's translations; nothing to load for English. Called once, after the
// language is chosen.
void TranslateQt(QCoreApplication& app);

}  // namespace tessora
