#include "open/open_command.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace tessora {

namespace {

std::optional<int32_t> NumberFrom(std::string_view s, int32_t min, int32_t max) {
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < min || v > max)
    return std::nullopt;
  return v;
}

}  // namespace

std::string OpenUsage() {
  return R"(Usage: tessora-open PICTURE [--size N] [--arrange N] [--rotation on|off]

Makes a jigsaw puzzle of a JPEG or BMP picture and starts it. The puzzle is kept in
$XDG_CACHE_HOME/tessora (~/.cache/tessora), so the same picture opened again is the same
puzzle; the least recently played are removed when there are more than 12.

  --size N            piece size: 1 (largest) to 4 (smallest); default: chosen so that
                      the picture gives about 100 to 300 pieces on this screen
  --arrange N         first arrangement: 1 grid, 2 random, 3 random at the edge; default 2
  --rotation on|off   pieces may be turned; default on
  -h, --help          show this help and exit
  --version           show the version and exit
)";
}

OpenArguments ParseOpenArguments(std::span<const std::string> args) {
  OpenArguments out;
  auto bad = [&out](std::string m) {
    out.Status = OpenStatus::BadUsage;
    out.Message = std::move(m);
    return out;
  };
  if (std::find_if(args.begin(), args.end(),
                   [](const std::string& a) { return a == "--help" || a == "-h"; }) != args.end()) {
    out.Status = OpenStatus::Help;
    return out;
  }
  if (std::find(args.begin(), args.end(), "--version") != args.end()) {
    out.Status = OpenStatus::Version;
    return out;
  }
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (optionsEnded || !arg.starts_with("-") || arg == "-") {
      if (!out.PicturePath.empty()) return bad("give one picture only");
      out.PicturePath = args[i];
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::string value;
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = std::string(arg.substr(eq + 1));
    } else if (name == "--size" || name == "--arrange" || name == "--rotation") {
      if (i + 1 >= args.size()) return bad(std::string(name) + " needs a value");
      value = args[++i];
    }
    if (name == "--size") {
      out.SizeIndex = NumberFrom(value, 1, 4);
      if (!out.SizeIndex) return bad("--size must be 1, 2, 3 or 4, not '" + value + "'");
    } else if (name == "--arrange") {
      auto n = NumberFrom(value, 1, 3);
      if (!n)
        return bad("--arrange must be 1 (grid), 2 (random) or 3 (random at the edge), not '" +
                   value + "'");
      out.ArrangeMode = *n;
    } else if (name == "--rotation") {
      if (value != "on" && value != "off")
        return bad("--rotation must be on or off, not '" + value + "'");
      out.RotationAllowed = value == "on";
    } else {
      return bad("unknown option '" + std::string(name) + "'");
    }
  }
  if (out.PicturePath.empty()) return bad("no picture given");
  return out;
}

}  // namespace tessora
