/*
 * Builds puzzle programs by copying the player and appending music, picture and a serialized
 * trailer, and parses tessora-pack's command line into PackOptions. ParsePackArguments checks
 * syntax and ranges. CheckPackOptions and CheckPackValues recheck an already filled PackOptions,
 * so callers that skip the parser get the same checks, and CheckPackSizes keeps byte counts within
 * the trailer's int32 fields. WritePuzzleExecutable and WritePackageOnPlayer both open their
 * inputs, refuse an output that is one of them, and copy into a PendingFile, committing only after
 * every byte was written.
 */
#include "package/pack_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "package/trailer.h"
#include "platform/strings.h"
#include "platform/system.h"

namespace tessora {

namespace {

PackResult BadUsage(std::string m) {
  return {PackStatus::BadUsage, std::move(m)};
}
PackResult IoFailure(std::string m) {
  return {PackStatus::IoFailure, std::move(m)};
}

std::string Quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

bool ParseInt(std::string_view s, int32_t min, int32_t max, int32_t& out) {
  int64_t v = 0;
  // The value is read into int64, so text like "3000000000" fails the range check instead of
  // overflowing. from_chars takes no leading '+' or space, so "+5" and " 5" are refused.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
  if (v < min || v > max) return false;
  out = int32_t(v);
  return true;
}

bool ParseOnOff(std::string_view s, bool& out) {
  if (s == "on")
    out = true;
  else if (s == "off")
    out = false;
  else
    return false;
  return true;
}

// "RRGGBB" (a leading '#' allowed) to 0x00BBGGRR.
bool ParseColor(std::string_view s, ColorRef& out) {
  if (!s.empty() && s.front() == '#') s.remove_prefix(1);
  if (s.size() != 6) return false;
  uint32_t rgb = 0;
  // Hex digits of either case are accepted. For "#FF8000": r = 0xFF, g = 0x80, b = 0x00, and the
  // result is 0x000080FF.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), rgb, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  out = r | (g << 8) | (b << 16);
  return true;
}

struct Input {
  Input(int r, std::string p) : role(r), path(std::move(p)) {}

  int role;  // 0 the player, 1 the picture, 2 the music: added to the id of a text about it
  std::string path;
  InputFile file;
};

// Opens a regular file for reading; its size and identity are those of the open file.
std::optional<PackResult> OpenInput(Input& in) {
  // Open returning true means success, and nullopt means no error. Otherwise NotRegular tells a
  // directory or device apart from any other open failure.
  if (in.file.Open(in.path)) return std::nullopt;
  if (in.file.NotRegular())
    return IoFailure(Text(str::kPackNotRegular + in.role, {Quoted(in.path)}));
  return IoFailure(Text(str::kPackCannotOpen + in.role, {Quoted(in.path), in.file.Error()}));
}

// The first bytes of an open input.
std::vector<uint8_t> Head(Input& in, size_t n) {
  std::vector<uint8_t> head(n);
  // A failed read counts as zero bytes, so an unreadable file gives a short head and fails the
  // signature checks instead of reporting a read error.
  head.resize(in.file.ReadAt(0, head.data(), n).value_or(0));
  return head;
}

bool StartsWith(const std::vector<uint8_t>& data, std::initializer_list<uint8_t> magic) {
  return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

// Copies the whole input to out; the number of bytes copied must be the size seen at opening.
std::optional<PackResult> CopyInput(Input& in, PendingFile& out, const std::string& outPath) {
  // Copies in 64 KiB chunks at the running offset, and a read shorter than the buffer ends the
  // loop. For 70000 bytes: 65536, then 4464, so copied is 70000. The size check then catches a
  // file that grew or shrank after it was opened.
  std::vector<uint8_t> buf(1 << 16);
  uint64_t copied = 0;
  for (;;) {
    const std::optional<size_t> got = in.file.ReadAt(copied, buf.data(), buf.size());
    if (!got)
      return IoFailure(Text(str::kPackCannotRead + in.role, {Quoted(in.path), in.file.Error()}));
    if (*got > 0 && !out.Write(buf.data(), *got))
      return IoFailure(Text(str::kPackCannotWrite, {Quoted(outPath), out.Error()}));
    copied += *got;
    if (*got < buf.size()) break;
  }
  if (copied != in.file.Size())
    return IoFailure(Text(str::kPackChanged + in.role, {Quoted(in.path)}));
  return std::nullopt;
}

void CopyText(const std::string& text, std::array<uint8_t, 256>& field) {
  // Zero-filled first, so a shorter text leaves no old bytes behind; longer text is cut here,
  // though CheckPackValues already refuses it.
  field.fill(0);
  std::copy_n(text.begin(), std::min(text.size(), kPackMaxTextBytes), field.begin());
}

PackResult WriteFailure(const std::string& outPath, const PendingFile& out) {
  return IoFailure(Text(str::kPackCannotWrite, {Quoted(outPath), out.Error()}));
}

}  // namespace

std::string WithExeSuffix(std::string path) {
  constexpr std::string_view kSuffix = ".exe";
  // The lambda lowercases only the path's ASCII letters, so "out.EXE" is kept as it is and "out"
  // becomes "out.exe".
  const bool has =
      path.size() >= kSuffix.size() &&
      std::equal(kSuffix.begin(), kSuffix.end(), path.end() - kSuffix.size(),
                 [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
  if (!has) path += kSuffix;
  return path;
}

std::string PackUsage() {
  return Text(str::kPackUsage);
}

int PackExitCode(PackStatus s) {
  switch (s) {
    case PackStatus::Ok:
    case PackStatus::Help:
    case PackStatus::Version:
      return 0;
    case PackStatus::IoFailure:
      return 1;
    case PackStatus::BadUsage:
      return 2;
  }
  // Reached only for a value outside the listed statuses.
  return 2;
}

PackArguments ParsePackArguments(std::span<const std::string> args) {
  PackArguments out;
  auto bad = [&out](std::string m) {
    out.Result = BadUsage(std::move(m));
    return out;
  };
  // Help and version are looked for in every argument before anything is parsed, so "--size x
  // --help" still shows help; help wins over version.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      out.Result = {PackStatus::Help, {}};
      return out;
    }
  for (const std::string& a : args)
    if (a == "--version") {
      out.Result = {PackStatus::Version, {}};
      return out;
    }

  PackOptions& o = out.Options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Every argument must be an option, either "--name=value" or "--name value".
    if (!arg.starts_with("--")) return bad(Text(str::kPackUnexpectedArgument, {Quoted(arg)}));
    // --windows takes no value, and "--windows=x" is reported as unknown, because "--windows" is
    // not in kKnown.
    if (arg == "--windows") {
      o.ForWindows = true;
      continue;
    }
    std::string_view name = arg;
    std::string value;
    bool inlineValue = false;
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = std::string(arg.substr(eq + 1));
      inlineValue = true;
    }
    static constexpr std::string_view kKnown[] = {
        "--player",   "--picture", "--music",     "--output", "--size",  "--arrange", "--scale",
        "--rotation", "--ghost",   "--thumbnail", "--color",  "--text1", "--text2"};
    if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown))
      return bad(Text(str::kUnknownOption, {name}));
    if (!inlineValue) {
      if (i + 1 >= args.size()) return bad(Text(str::kOptionNeedsValue, {name}));
      // The next argument is taken as the value even if it starts with "--", so "--text1 --size"
      // sets Text1 to "--size". A repeated option overwrites the earlier one.
      value = args[++i];
    }

    int32_t n = 0;
    if (name == "--player") {
      o.PlayerPath = value;
    } else if (name == "--picture") {
      o.PicturePath = value;
    } else if (name == "--music") {
      o.MusicPath = value;
    } else if (name == "--output") {
      o.OutputPath = value;
    } else if (name == "--size") {
      // Any value that fits int8_t is accepted here.
      if (!ParseInt(value, -128, 127, n)) return bad(Text(str::kPackBadSize, {Quoted(value)}));
      o.SizeCode = int8_t(n);
    } else if (name == "--arrange") {
      if (!ParseInt(value, kPackMinArrange, kPackMaxArrange, n))
        return bad(Text(str::kBadArrange, {value}));
      o.ArrangeMode = n;
    } else if (name == "--scale") {
      if (!ParseInt(value, kPackMinScale, kPackMaxScale, n))
        return bad(Text(str::kPackBadScale, {std::to_string(kPackMinScale),
                                             std::to_string(kPackMaxScale), Quoted(value)}));
      o.PictureScale = n;
    } else if (name == "--rotation" || name == "--ghost" || name == "--thumbnail") {
      // Binds the matching flag, so one ParseOnOff call serves all three options.
      bool& flag = name == "--rotation" ? o.RotationAllowed
                   : name == "--ghost"  ? o.GhostAllowed
                                        : o.ThumbnailAllowed;
      if (!ParseOnOff(value, flag)) return bad(Text(str::kBadOnOff, {name, value}));
    } else if (name == "--color") {
      if (!ParseColor(value, o.BackColor)) return bad(Text(str::kPackBadColor, {Quoted(value)}));
    } else if (name == "--text1") {
      o.Text1 = value;
    } else if (name == "--text2") {
      o.Text2 = value;
    }
  }

  // The player is not required here; WritePuzzleExecutable refuses an empty one through
  // CheckPackOptions.
  if (o.PicturePath.empty()) return bad(Text(str::kPackPictureRequired));
  if (o.OutputPath.empty()) return bad(Text(str::kPackOutputRequired));
  // The suffix is added before CheckPackValues and before the output is compared with the inputs.
  if (o.ForWindows) o.OutputPath = WithExeSuffix(std::move(o.OutputPath));
  if (auto m = CheckPackValues(o)) return bad(*m);
  return out;
}

std::optional<std::string> CheckPackOptions(const PackOptions& o) {
  if (o.PlayerPath.empty()) return Text(str::kPackNoPlayerGiven);
  if (o.PicturePath.empty()) return Text(str::kNoPictureGiven);
  if (o.OutputPath.empty()) return Text(str::kPackNoOutputGiven);
  return CheckPackValues(o);
}

std::optional<std::string> CheckPackValues(const PackOptions& o) {
  if (o.ArrangeMode < kPackMinArrange || o.ArrangeMode > kPackMaxArrange)
    return Text(str::kPackBadArrangeValue, {std::to_string(o.ArrangeMode)});
  if (o.PictureScale < kPackMinScale || o.PictureScale > kPackMaxScale)
    return Text(str::kPackBadScaleValue,
                {std::to_string(kPackMinScale), std::to_string(kPackMaxScale),
                 std::to_string(o.PictureScale)});
  // The color must fit in 24 bits.
  if (o.BackColor > 0x00FFFFFFu) return Text(str::kPackBadColorValue);
  if (o.Text1.size() > kPackMaxTextBytes)
    return Text(str::kPackTextTooLong,
                {"--text1", std::to_string(o.Text1.size()), std::to_string(kPackMaxTextBytes)});
  if (o.Text2.size() > kPackMaxTextBytes)
    return Text(str::kPackTextTooLong,
                {"--text2", std::to_string(o.Text2.size()), std::to_string(kPackMaxTextBytes)});
  return std::nullopt;
}

std::optional<std::string> CheckPackSizes(uint64_t pictureBytes, uint64_t musicBytes) {
  // Each count and their sum with the trailer must fit int32, because the trailer stores both
  // counts as int32. Each count is capped before the sum is taken, so the uint64 sum cannot wrap.
  constexpr uint64_t kMax = uint64_t(std::numeric_limits<int32_t>::max());
  if (pictureBytes > kMax)
    return Text(str::kPackPictureTooLarge, {std::to_string(pictureBytes), std::to_string(kMax)});
  if (musicBytes > kMax)
    return Text(str::kPackMusicTooLarge, {std::to_string(musicBytes), std::to_string(kMax)});
  if (pictureBytes + musicBytes + kTrailerSize > kMax)
    return Text(str::kPackTogetherTooLarge, {std::to_string(pictureBytes + musicBytes),
                                             std::to_string(kTrailerSize), std::to_string(kMax)});
  return std::nullopt;
}

PackResult WritePuzzleExecutable(const PackOptions& o) {
  if (auto m = CheckPackOptions(o)) return BadUsage(*m);

  Input player{0, o.PlayerPath};
  Input picture{1, o.PicturePath};
  Input music{2, o.MusicPath};
  bool hasMusic = !o.MusicPath.empty();
  // The null entry skips music when none was given.
  for (Input* in : {&player, &picture, hasMusic ? &music : nullptr})
    if (in)
      if (auto r = OpenInput(*in)) return *r;

  // Three bytes cover both signatures, and "BM" is tried first.
  std::vector<uint8_t> head = Head(picture, 3);
  bool isBitmap = StartsWith(head, {'B', 'M'});
  if (!isBitmap && !StartsWith(head, {0xFF, 0xD8, 0xFF}))
    return BadUsage(Text(str::kPackNotJpegOrBmp, {Quoted(o.PicturePath)}));
  if (hasMusic && !StartsWith(Head(music, 4), {'M', 'T', 'h', 'd'}))
    return BadUsage(Text(str::kPackNotMidi, {Quoted(o.MusicPath)}));

  // These are the sizes of the files as opened, the same sizes CopyInput checks its copies
  // against.
  uint64_t pictureBytes = picture.file.Size();
  uint64_t musicBytes = hasMusic ? music.file.Size() : 0;
  if (auto m = CheckPackSizes(pictureBytes, musicBytes)) return BadUsage(*m);

  // Writing over an input would destroy it while it is still being read.
  if (const std::optional<FileIdentity> output = IdentityOfFile(o.OutputPath))
    for (Input* in : {&player, &picture, hasMusic ? &music : nullptr})
      if (in && in->file.Identity() == *output)
        return BadUsage(Text(str::kPackSameAsOutput + in->role, {Quoted(o.OutputPath)}));

  // Written under a temporary name beside the output; removed unless committed.
  PendingFile out(o.OutputPath, o.OutputPath + ".");
  if (!out.IsOpen()) return WriteFailure(o.OutputPath, out);
  // Player, music, picture, trailer: the layout ReadPuzzlePackage expects after the player.
  if (auto r = CopyInput(player, out, o.OutputPath)) return *r;
  if (hasMusic)
    if (auto r = CopyInput(music, out, o.OutputPath)) return *r;
  if (auto r = CopyInput(picture, out, o.OutputPath)) return *r;

  PackageTrailer t;
  CopyText(o.Text1, t.Text1);
  CopyText(o.Text2, t.Text2);
  t.SizeCode = o.SizeCode;
  // CheckPackSizes above keeps both counts within int32.
  t.PictureBytes = int32_t(pictureBytes);
  t.MusicBytes = int32_t(musicBytes);
  t.PictureIsBitmap = isBitmap ? 1 : 0;
  t.ArrangeMode = o.ArrangeMode;
  t.PictureScale = o.PictureScale;
  t.RotationAllowed = o.RotationAllowed ? 1 : 0;
  t.GhostAllowed = o.GhostAllowed ? 1 : 0;
  t.ThumbnailAllowed = o.ThumbnailAllowed ? 1 : 0;
  t.BackColor = o.BackColor;
  auto bytes = SerializeTrailer(t);
  if (!out.Write(bytes.data(), bytes.size()) || !out.Commit(false, true))
    return WriteFailure(o.OutputPath, out);
  return {};
}

PackResult WritePackageOnPlayer(const std::string& playerPath, std::span<const uint8_t> package,
                                const std::string& outputPath) {
  // The package is not checked here: an empty one yields a plain copy of the player under
  // outputPath.
  if (playerPath.empty()) return BadUsage(Text(str::kPackNoPlayerGiven));
  if (outputPath.empty()) return BadUsage(Text(str::kPackNoOutputGiven));
  Input player{0, playerPath};
  if (auto r = OpenInput(player)) return *r;
  if (const std::optional<FileIdentity> output = IdentityOfFile(outputPath))
    if (player.file.Identity() == *output)
      return BadUsage(Text(str::kPackSameAsOutput, {Quoted(outputPath)}));
  PendingFile out(outputPath, outputPath + ".");
  if (!out.IsOpen()) return WriteFailure(outputPath, out);
  if (auto r = CopyInput(player, out, outputPath)) return *r;
  if ((!package.empty() && !out.Write(package.data(), package.size())) || !out.Commit(false, true))
    return WriteFailure(outputPath, out);
  return {};
}

}  // namespace tessora
