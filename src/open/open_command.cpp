/*
 * Parses tessora-open's arguments into an OpenArguments. Help and version are looked for first,
 * anywhere in the list. Then options and exactly one picture path are read left to right, and the
 * first problem stops parsing with a BadUsage message.
 */
#include "open/open_command.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/strings.h"

namespace tessora {

namespace {

// Only a whole decimal string within [min, max] passes: "3" gives 3, while "3x", "", "+3" or "5"
// with max 4 give nothing.
std::optional<int32_t> NumberFrom(std::string_view s, int32_t min, int32_t max) {
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < min || v > max)
    return std::nullopt;
  return v;
}

}  // namespace

std::string OpenUsage() {
  return Text(str::kOpenUsage);
}

OpenArguments ParseOpenArguments(std::span<const std::string> args) {
  OpenArguments out;
  // Each usage error returns through here, keeping the fields already set.
  auto bad = [&out](std::string m) {
    out.Status = OpenStatus::BadUsage;
    out.Message = std::move(m);
    return out;
  };
  // Help and version win over any error, even when they come after "--" or after an unknown
  // option.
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
    // A lone "-" and everything after "--" count as the picture path; a second path is an error.
    if (optionsEnded || !arg.starts_with("-") || arg == "-") {
      if (!out.PicturePath.empty()) return bad(Text(str::kOpenOnePicture));
      out.PicturePath = args[i];
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::string value;
    // "--size=3" splits at the first '='. Without one, only the three value options take the next
    // argument. "--size=" gives an empty value, which NumberFrom rejects.
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = std::string(arg.substr(eq + 1));
    } else if (name == "--size" || name == "--arrange" || name == "--rotation") {
      if (i + 1 >= args.size()) return bad(Text(str::kOptionNeedsValue, {name}));
      value = args[++i];
    }
    if (name == "--size") {
      out.SizeIndex = NumberFrom(value, 1, 4);
      if (!out.SizeIndex) return bad(Text(str::kBadSize, {value}));
    } else if (name == "--arrange") {
      auto n = NumberFrom(value, 1, 3);
      if (!n) return bad(Text(str::kBadArrange, {value}));
      out.ArrangeMode = *n;
    } else if (name == "--rotation") {
      if (value != "on" && value != "off") return bad(Text(str::kBadOnOff, {name, value}));
      out.RotationAllowed = value == "on";
    } else {
      // Any other dashed argument, with or without '=', is reported by its name alone.
      return bad(Text(str::kUnknownOption, {name}));
    }
  }
  // Options with no picture are a usage error.
  if (out.PicturePath.empty()) return bad(Text(str::kNoPictureGiven));
  return out;
}

}  // namespace tessora
