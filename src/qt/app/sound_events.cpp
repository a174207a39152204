/*
 * Passes effect files to the engine only when each exists as a regular file; the error_code
 * overload makes a failing check count as missing.
 */
#include "qt/app/sound_events.h"

#include <filesystem>
#include <system_error>

namespace tessora {

void SoundEvents::PlayFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) engine_.PlayFile(path);
}

}  // namespace tessora
