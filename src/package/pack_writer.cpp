#include "package/pack_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "package/trailer.h"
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
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), rgb, 16);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  out = r | (g << 8) | (b << 16);
  return true;
}

struct Input {
  Input(const char* r, std::string p) : role(r), path(std::move(p)) {}

  const char* role;  // "player", "picture", "music"
  std::string path;
  InputFile file;
};

// Opens a regular file for reading; its size and identity are those of the open file.
std::optional<PackResult> OpenInput(Input& in) {
  if (in.file.Open(in.path)) return std::nullopt;
  return IoFailure(std::string("cannot open the ") + in.role + " " + Quoted(in.path) + ": " +
                   in.file.Error());
}

// The first bytes of an open input.
std::vector<uint8_t> Head(Input& in, size_t n) {
  std::vector<uint8_t> head(n);
  head.resize(in.file.ReadAt(0, head.data(), n).value_or(0));
  return head;
}

bool StartsWith(const std::vector<uint8_t>& data, std::initializer_list<uint8_t> magic) {
  return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

// Copies the whole input to out; the number of bytes copied must be the size seen at opening.
std::optional<PackResult> CopyInput(Input& in, PendingFile& out, const std::string& outPath) {
  std::vector<uint8_t> buf(1 << 16);
  uint64_t copied = 0;
  for (;;) {
    const std::optional<size_t> got = in.file.ReadAt(copied, buf.data(), buf.size());
    if (!got)
      return IoFailure(std::string("cannot read the ") + in.role + " " + Quoted(in.path) + ": " +
                       in.file.Error());
    if (*got > 0 && !out.Write(buf.data(), *got))
      return IoFailure("cannot write " + Quoted(outPath) + ": " + out.Error());
    copied += *got;
    if (*got < buf.size()) break;
  }
  if (copied != in.file.Size())
    return IoFailure(std::string("the ") + in.role + " " + Quoted(in.path) +
                     " changed while it was being read");
  return std::nullopt;
}

void CopyText(const std::string& text, std::array<uint8_t, 256>& field) {
  field.fill(0);
  std::copy_n(text.begin(), std::min(text.size(), kPackMaxTextBytes), field.begin());
}

PackResult WriteFailure(const std::string& outPath, const PendingFile& out) {
  return IoFailure("cannot write " + Quoted(outPath) + ": " + out.Error());
}

}  // namespace

std::string PackUsage() {
  return R"(Usage: tessora-pack --picture PICTURE --output OUTPUT [options]

Makes a puzzle executable: a copy of the player with the music (if any), the picture and
a 544-byte trailer of options appended. The result is marked executable.

Required:
  --picture PATH      the puzzle picture, a JPEG or BMP file (recognised by its content)
  --output PATH       the puzzle executable to write (replaced if it exists)

Options:
  --player PATH       the Tessora player executable to copy; default: the player installed
                      with tessora-pack, or the one of the build tree it was built in
  --music PATH        background music, a standard MIDI file (default: none)
  --size N            piece size: 1 (96 px), 2 (80 px), 3 (64 px), 4 (48 px); default 1.
                      Any other code from -128 to 127 is stored as given
                      (11 to 14 act as 1 to 4, all others as 3)
  --arrange N         first arrangement: 1 grid, 2 random, 3 random at the edge; default 3
  --scale PERCENT     picture scale, 1 to 1000; default 100 (the player lowers it to fit)
  --rotation on|off   pieces may be turned; default on
  --ghost on|off      offer the ghost image; default on
  --thumbnail on|off  offer the thumbnail; default on
  --color RRGGBB      board colour as hex red, green, blue, optionally after '#';
                      default 3A6EA5 (a blue)
  --text1 TEXT        free text stored in the trailer, up to 255 bytes
  --text2 TEXT        a second free text, up to 255 bytes
  -h, --help          show this help and exit
  --version           show the version and exit

Values may also be given as --name=VALUE. The music, the picture and the trailer together
must stay below 2 GiB.

Exit status: 0 done; 1 a file could not be read or written; 2 bad arguments or unsuitable
input (wrong file type, value out of range, data too large).
)";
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
  return 2;
}

PackArguments ParsePackArguments(std::span<const std::string> args) {
  PackArguments out;
  auto bad = [&out](std::string m) {
    out.Result = BadUsage(std::move(m));
    return out;
  };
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
    if (!arg.starts_with("--")) return bad("unexpected argument " + Quoted(arg));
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
      return bad("unknown option " + Quoted(name));
    if (!inlineValue) {
      if (i + 1 >= args.size()) return bad(std::string(name) + " needs a value");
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
      if (!ParseInt(value, -128, 127, n))
        return bad("--size must be 1, 2, 3 or 4 (or a raw code from -128 to 127), not " +
                   Quoted(value));
      o.SizeCode = int8_t(n);
    } else if (name == "--arrange") {
      if (!ParseInt(value, kPackMinArrange, kPackMaxArrange, n))
        return bad("--arrange must be 1 (grid), 2 (random) or 3 (random at the edge), not " +
                   Quoted(value));
      o.ArrangeMode = n;
    } else if (name == "--scale") {
      if (!ParseInt(value, kPackMinScale, kPackMaxScale, n))
        return bad("--scale must be a percentage from " + std::to_string(kPackMinScale) + " to " +
                   std::to_string(kPackMaxScale) + ", not " + Quoted(value));
      o.PictureScale = n;
    } else if (name == "--rotation" || name == "--ghost" || name == "--thumbnail") {
      bool& flag = name == "--rotation" ? o.RotationAllowed
                   : name == "--ghost"  ? o.GhostAllowed
                                        : o.ThumbnailAllowed;
      if (!ParseOnOff(value, flag))
        return bad(std::string(name) + " must be on or off, not " + Quoted(value));
    } else if (name == "--color") {
      if (!ParseColor(value, o.BackColor))
        return bad("--color must be six hex digits RRGGBB (for example 3A6EA5), not " +
                   Quoted(value));
    } else if (name == "--text1") {
      o.Text1 = value;
    } else if (name == "--text2") {
      o.Text2 = value;
    }
  }

  if (o.PicturePath.empty()) return bad("--picture is required");
  if (o.OutputPath.empty()) return bad("--output is required");
  if (auto m = CheckPackValues(o)) return bad(*m);
  return out;
}

std::optional<std::string> CheckPackOptions(const PackOptions& o) {
  if (o.PlayerPath.empty()) return "no player executable given";
  if (o.PicturePath.empty()) return "no picture given";
  if (o.OutputPath.empty()) return "no output file given";
  return CheckPackValues(o);
}

std::optional<std::string> CheckPackValues(const PackOptions& o) {
  if (o.ArrangeMode < kPackMinArrange || o.ArrangeMode > kPackMaxArrange)
    return "the arrangement must be 1, 2 or 3, not " + std::to_string(o.ArrangeMode);
  if (o.PictureScale < kPackMinScale || o.PictureScale > kPackMaxScale)
    return "the picture scale must be from " + std::to_string(kPackMinScale) + " to " +
           std::to_string(kPackMaxScale) + " percent, not " + std::to_string(o.PictureScale);
  if (o.BackColor > 0x00FFFFFFu) return "the colour has bits above its blue byte";
  if (o.Text1.size() > kPackMaxTextBytes)
    return "--text1 is " + std::to_string(o.Text1.size()) + " bytes long; at most " +
           std::to_string(kPackMaxTextBytes) + " fit";
  if (o.Text2.size() > kPackMaxTextBytes)
    return "--text2 is " + std::to_string(o.Text2.size()) + " bytes long; at most " +
           std::to_string(kPackMaxTextBytes) + " fit";
  return std::nullopt;
}

std::optional<std::string> CheckPackSizes(uint64_t pictureBytes, uint64_t musicBytes) {
  constexpr uint64_t kMax = uint64_t(std::numeric_limits<int32_t>::max());
  if (pictureBytes > kMax)
    return "the picture is " + std::to_string(pictureBytes) + " bytes; at most " +
           std::to_string(kMax) + " fit";
  if (musicBytes > kMax)
    return "the music is " + std::to_string(musicBytes) + " bytes; at most " +
           std::to_string(kMax) + " fit";
  if (pictureBytes + musicBytes + kTrailerSize > kMax)
    return "the picture and the music together are " + std::to_string(pictureBytes + musicBytes) +
           " bytes; with the " + std::to_string(kTrailerSize) + "-byte trailer at most " +
           std::to_string(kMax) + " fit";
  return std::nullopt;
}

PackResult WritePuzzleExecutable(const PackOptions& o) {
  if (auto m = CheckPackOptions(o)) return BadUsage(*m);

  Input player{"player", o.PlayerPath};
  Input picture{"picture", o.PicturePath};
  Input music{"music", o.MusicPath};
  bool hasMusic = !o.MusicPath.empty();
  for (Input* in : {&player, &picture, hasMusic ? &music : nullptr})
    if (in)
      if (auto r = OpenInput(*in)) return *r;

  std::vector<uint8_t> head = Head(picture, 3);
  bool isBitmap = StartsWith(head, {'B', 'M'});
  if (!isBitmap && !StartsWith(head, {0xFF, 0xD8, 0xFF}))
    return BadUsage("the picture " + Quoted(o.PicturePath) +
                    " is neither a JPEG file (FF D8 FF) nor a BMP file (\"BM\")");
  if (hasMusic && !StartsWith(Head(music, 4), {'M', 'T', 'h', 'd'}))
    return BadUsage("the music " + Quoted(o.MusicPath) +
                    " is not a standard MIDI file (it does not begin with \"MThd\")");

  uint64_t pictureBytes = picture.file.Size();
  uint64_t musicBytes = hasMusic ? music.file.Size() : 0;
  if (auto m = CheckPackSizes(pictureBytes, musicBytes)) return BadUsage(*m);

  // Writing over an input would destroy it while it is still being read.
  if (const std::optional<FileIdentity> output = IdentityOfFile(o.OutputPath))
    for (Input* in : {&player, &picture, hasMusic ? &music : nullptr})
      if (in && in->file.Identity() == *output)
        return BadUsage("the output " + Quoted(o.OutputPath) + " is the same file as the " +
                        in->role);

  // Written under a temporary name beside the output; removed unless committed.
  PendingFile out(o.OutputPath, o.OutputPath + ".");
  if (!out.IsOpen()) return WriteFailure(o.OutputPath, out);
  if (auto r = CopyInput(player, out, o.OutputPath)) return *r;
  if (hasMusic)
    if (auto r = CopyInput(music, out, o.OutputPath)) return *r;
  if (auto r = CopyInput(picture, out, o.OutputPath)) return *r;

  PackageTrailer t;
  CopyText(o.Text1, t.Text1);
  CopyText(o.Text2, t.Text2);
  t.SizeCode = o.SizeCode;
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

}  // namespace tessora
