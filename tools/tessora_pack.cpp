// tessora-pack: makes a puzzle executable from the player, a picture and optional music.
// Run with --help for the options.
#include <iostream>
#include <string>
#include <vector>

#include "package/pack_writer.h"
#include "package/player_path.h"
#include "platform/strings.h"
#include "platform/system.h"

// Turns the command line into a puzzle executable. Help and version print to standard output and
// exit with 0, while any other failing parse status prints its message on standard error and exits
// with the code PackExitCode gives. When no player is named, one is looked up from this program's
// own path and the installed and build-tree locations, the Windows or Linux player as ForWindows
// says.
int main(int argc, char** argv) {
  tessora::UseUserLanguage();
  const std::vector<std::string> args = tessora::CommandLineArguments(argc, argv);
  // With no arguments the usage goes to standard error, not standard output, and the run counts as
  // bad usage.
  if (args.empty()) {
    std::cerr << tessora::PackUsage();
    return tessora::PackExitCode(tessora::PackStatus::BadUsage);
  }
  tessora::PackArguments parsed = tessora::ParsePackArguments(args);
  if (parsed.Result.Status == tessora::PackStatus::Help) {
    std::cout << tessora::PackUsage();
    return 0;
  }
  if (parsed.Result.Status == tessora::PackStatus::Version) {
    std::cout << "tessora-pack " TESSORA_VERSION "\n";
    return 0;
  }
  if (parsed.Result.Status != tessora::PackStatus::Ok) {
    std::cerr << "tessora-pack: " << parsed.Result.Message << "\n"
              << tessora::Text(tessora::str::kTryHelp, {"tessora-pack"}) << "\n";
    return tessora::PackExitCode(parsed.Result.Status);
  }
  if (parsed.Options.PlayerPath.empty()) {
    const bool windows = parsed.Options.ForWindows;
    auto player =
        windows ? tessora::FindWindowsPlayer(
                      tessora::OwnExecutablePath(),
                      {TESSORA_WINDOWS_PLAYER_INSTALLED, TESSORA_WINDOWS_PLAYER_IN_BUILD_TREE})
                : tessora::FindPlayer(tessora::OwnExecutablePath(),
                                      {TESSORA_PLAYER_INSTALLED, TESSORA_PLAYER_IN_BUILD_TREE});
    if (!player) {
      std::cerr << "tessora-pack: "
                << tessora::Text(windows ? tessora::str::kPackNoWindowsPlayerFound
                                         : tessora::str::kPackNoPlayerFound)
                << "\n";
      // A player that can not be found is reported with the bad-usage exit code.
      return tessora::PackExitCode(tessora::PackStatus::BadUsage);
    }
    // The found path is written back into the options so that WritePuzzleExecutable uses it.
    parsed.Options.PlayerPath = *player;
  }
  tessora::PackResult r = tessora::WritePuzzleExecutable(parsed.Options);
  if (r.Status != tessora::PackStatus::Ok) {
    std::cerr << "tessora-pack: " << r.Message << "\n";
    return tessora::PackExitCode(r.Status);
  }
  return 0;
}
