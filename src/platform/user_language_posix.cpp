// The language the user reads, from the locale settings of the environment.
#include "platform/strings.h"

namespace tessora {

void UseUserLanguage() {
  SetLanguage(ChooseLanguage(LocaleEnvironmentOfProcess()));
}

}  // namespace tessora
