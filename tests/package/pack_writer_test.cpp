/*
 * Tests the command-line parser, the option and size checks, and the writer that combines a player
 * executable, a JPEG or bitmap picture and optional MIDI music into one puzzle executable.
 * ParsePackArguments yields a PackArguments. Its Result decides the exit code through
 * PackExitCode, and its Options feed CheckPackOptions and WritePuzzleExecutable. Writer tests
 * build their inputs in a scoped temporary directory and write the output there. They then check
 * the byte layout, the trailer parsed from the end of the file, and that ExtractPackage recovers
 * the same picture and music. Refused runs must leave the directory exactly as it was before the
 * call.
 */
#include "package/pack_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "package/package.h"
#include "package/trailer.h"
#include "support/fake_platform.h"
#include "support/package_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

using test::FakePlatform;
using test::kBmpHead;
using test::kElfHead;
using test::kJpegHead;
using test::kMidiHead;
using test::PatternBytes;
using test::ReadTestFile;
using test::ScopedTempDir;
using test::TrailerAtEnd;
using test::WriteTestFile;

// Messages are matched by a fragment, so the wording around the part a test cares about may change
// without breaking it.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- command line -----------------------------------------------------------------------------

std::vector<std::string> Required(std::initializer_list<std::string> more = {}) {
  // The base argument list most tests build on. Extra arguments go after these three options, so a
  // test's own option is the last one parsed.
  std::vector<std::string> args{"--player", "p", "--picture", "pic.jpg", "--output", "out"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(ParsePackArguments, DefaultsWhenOnlyTheRequiredOptionsAreGiven) {
  const auto args = Required();
  PackArguments a = ParsePackArguments(args);
  ASSERT_EQ(a.Result.Status, PackStatus::Ok) << a.Result.Message;
  EXPECT_EQ(a.Options.PlayerPath, "p");
  EXPECT_EQ(a.Options.PicturePath, "pic.jpg");
  EXPECT_EQ(a.Options.OutputPath, "out");
  EXPECT_EQ(a.Options.MusicPath, "");
  // With nothing else given: size code 1, arrangement 3, scale 100, no music, and all three
  // switches on.
  EXPECT_EQ(a.Options.SizeCode, 1);
  EXPECT_EQ(a.Options.ArrangeMode, 3);
  EXPECT_EQ(a.Options.PictureScale, 100);
  EXPECT_TRUE(a.Options.RotationAllowed);
  EXPECT_TRUE(a.Options.GhostAllowed);
  EXPECT_TRUE(a.Options.ThumbnailAllowed);
  // The default background 0x00A56E3A holds red 0x3A in the low byte, then green 0x6E, then blue
  // 0xA5, as the colour test below confirms.
  EXPECT_EQ(a.Options.BackColor, 0x00A56E3Au);
  EXPECT_EQ(a.Options.Text1, "");
  EXPECT_EQ(a.Options.Text2, "");
}

TEST(ParsePackArguments, ReadsEveryOptionInBothSpellings) {
  // Mixes the spaced form ('--music song.mid') with the joined form ('--size=-128'). In
  // '--text2=a=b' only the first '=' separates name from value, so the text is 'a=b'.
  const auto args =
      Required({"--music", "song.mid", "--size=-128", "--arrange", "1", "--scale=1000",
                "--rotation", "off", "--ghost=off", "--thumbnail", "off", "--color", "#3A6EA5",
                "--text1", "hello world", "--text2=a=b"});
  PackArguments a = ParsePackArguments(args);
  ASSERT_EQ(a.Result.Status, PackStatus::Ok) << a.Result.Message;
  EXPECT_EQ(a.Options.MusicPath, "song.mid");
  EXPECT_EQ(a.Options.SizeCode, -128);
  EXPECT_EQ(a.Options.ArrangeMode, 1);
  EXPECT_EQ(a.Options.PictureScale, 1000);
  EXPECT_FALSE(a.Options.RotationAllowed);
  EXPECT_FALSE(a.Options.GhostAllowed);
  EXPECT_FALSE(a.Options.ThumbnailAllowed);
  // '#3A6EA5' is read as red 3A, green 6E, blue A5, giving the same stored value as the default.
  EXPECT_EQ(a.Options.BackColor, 0x00A56E3Au);
  EXPECT_EQ(a.Options.Text1, "hello world");
  EXPECT_EQ(a.Options.Text2, "a=b");
}

TEST(ParsePackArguments, ColoursAreRedGreenBlueHex) {
  struct Case {
    const char* text;
    ColorRef expected;
  };
  // Text is red, green, blue, but the stored value holds red in the lowest byte: '123456' becomes
  // 0x00563412. A leading '#' is allowed, and hex digits may be either case.
  const Case cases[] = {
      {"FF0000", 0x000000FF}, {"00ff00", 0x0000FF00}, {"#0000FF", 0x00FF0000},
      {"123456", 0x00563412}, {"000000", 0},          {"ffffff", 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto args = Required({"--color", c.text});
    PackArguments a = ParsePackArguments(args);
    ASSERT_EQ(a.Result.Status, PackStatus::Ok) << a.Result.Message;
    EXPECT_EQ(a.Options.BackColor, c.expected);
  }
}

TEST(ParsePackArguments, RefusesBadArgumentsWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // 256 bytes is one past the longest text accepted; the writer test packs 255.
  const std::string longText(256, 'x');
  // The bounds these cases pin down are: size code -128 to 127, arrangement 1 to 3, scale 1 to
  // 1000, switches exactly 'on' or 'off' in lower case, and a colour of exactly six hex digits
  // after an optional '#' ('0x' and a sign are refused). A missing required option or value, an
  // unknown option and a bare word are refused too.
  const Case cases[] = {
      {{"--player", "p", "--output", "o"}, "--picture is required"},
      {{"--player", "p", "--picture", "a.jpg"}, "--output is required"},
      {Required({"--frobnicate", "1"}), "unknown option '--frobnicate'"},
      {Required({"stray"}), "unexpected argument 'stray'"},
      {Required({"--music"}), "--music needs a value"},
      {Required({"--size", "128"}), "--size"},
      {Required({"--size", "-129"}), "--size"},
      {Required({"--size", "two"}), "'two'"},
      {Required({"--size", "1.5"}), "--size"},
      {Required({"--size", ""}), "--size"},
      {Required({"--arrange", "0"}), "--arrange"},
      {Required({"--arrange", "4"}), "--arrange"},
      {Required({"--scale", "0"}), "--scale"},
      {Required({"--scale", "1001"}), "--scale"},
      {Required({"--scale", "-100"}), "--scale"},
      {Required({"--rotation", "yes"}), "--rotation must be on or off"},
      {Required({"--ghost", "1"}), "--ghost must be on or off"},
      {Required({"--thumbnail", "OFF"}), "--thumbnail must be on or off"},
      {Required({"--color", "12345"}), "--color"},
      {Required({"--color", "1234567"}), "--color"},
      {Required({"--color", "GG0000"}), "--color"},
      {Required({"--color", "0x123456"}), "--color"},
      {Required({"--color", "-12345"}), "--color"},
      {Required({"--text1", longText}), "--text1 is 256 bytes"},
      {Required({"--text2", longText}), "--text2 is 256 bytes"},
  };
  // Every bad line must give BadUsage, a message containing the expected fragment, and exit code
  // 2.
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& s : c.args)
      joined += s + " ";
    SCOPED_TRACE(joined);
    PackArguments a = ParsePackArguments(c.args);
    EXPECT_EQ(a.Result.Status, PackStatus::BadUsage);
    EXPECT_TRUE(Contains(a.Result.Message, c.mentions)) << a.Result.Message;
    EXPECT_EQ(PackExitCode(a.Result.Status), 2);
  }
}

TEST(ParsePackArguments, ThePlayerMayBeLeftToBeFound) {
  const std::vector<std::string> args{"--picture", "a.jpg", "--output", "o", "--size", "2"};
  PackArguments a = ParsePackArguments(args);
  ASSERT_EQ(a.Result.Status, PackStatus::Ok) << a.Result.Message;
  // An empty PlayerPath is accepted by the parser and left for the caller to fill in before
  // writing.
  EXPECT_EQ(a.Options.PlayerPath, "");
  EXPECT_EQ(a.Options.SizeCode, 2);
  // The writer itself still wants one.
  EXPECT_EQ(CheckPackOptions(a.Options).value_or(""), "no player executable given");
  // Values are checked without a player too.
  const std::vector<std::string> bad{"--picture", "a.jpg", "--output", "o", "--arrange", "9"};
  // Range checks still run when no player is given, so a bad value is reported at parse time
  // rather than after a search.
  EXPECT_EQ(ParsePackArguments(bad).Result.Status, PackStatus::BadUsage);
}

TEST(ParsePackArguments, AWindowsPuzzlesNameEndsInExe) {
  struct Case {
    const char* output;
    const char* written;
  };
  // '.exe' is added unless the file name already ends in it, compared without regard to case. So
  // 'Puzzle.EXE' stays, while 'exe' becomes 'exe.exe' because the bare word is not a '.exe'
  // ending. A '.exe' on a folder name does not count.
  const Case cases[] = {
      {"puzzle", "puzzle.exe"},
      {"puzzle.exe", "puzzle.exe"},
      {"Puzzle.EXE", "Puzzle.EXE"},
      {"my puzzle.jpg", "my puzzle.jpg.exe"},
      {"dir.exe/puzzle", "dir.exe/puzzle.exe"},
      {"exe", "exe.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const std::vector<std::string> args{"--windows", "--picture", "a.jpg", "--output", c.output};
    PackArguments a = ParsePackArguments(args);
    ASSERT_EQ(a.Result.Status, PackStatus::Ok) << a.Result.Message;
    EXPECT_TRUE(a.Options.ForWindows);
    EXPECT_EQ(a.Options.OutputPath, c.written);
    EXPECT_EQ(a.Options.PlayerPath, "") << "the Windows player is left to be found";
  }
  // Without --windows the name is the user's.
  const std::vector<std::string> linux{"--picture", "a.jpg", "--output", "puzzle"};
  // Without --windows the output name is kept exactly as typed.
  PackArguments a = ParsePackArguments(linux);
  EXPECT_FALSE(a.Options.ForWindows);
  EXPECT_EQ(a.Options.OutputPath, "puzzle");
  // A flag: it takes no value.
  const std::vector<std::string> valued{"--windows=yes", "--picture", "a.jpg", "--output", "o"};
  // A flag given a value is refused rather than having the value ignored.
  EXPECT_EQ(ParsePackArguments(valued).Result.Status, PackStatus::BadUsage);
}

TEST(ParsePackArguments, VersionWinsOverEverythingButHelp) {
  // A size of 999 would be BadUsage, yet --version still wins.
  const std::vector<std::string> args{"--size", "999", "--version"};
  EXPECT_EQ(ParsePackArguments(args).Result.Status, PackStatus::Version);
  EXPECT_EQ(PackExitCode(PackStatus::Version), 0);
  const std::vector<std::string> both{"--version", "--help"};
  // Given both, --help outranks --version regardless of order.
  EXPECT_EQ(ParsePackArguments(both).Result.Status, PackStatus::Help);
}

TEST(ParsePackArguments, HelpWinsAndTheUsageNamesEveryOption) {
  const std::vector<std::string> args{"--size", "999", "--help"};
  PackArguments a = ParsePackArguments(args);
  EXPECT_EQ(a.Result.Status, PackStatus::Help);
  EXPECT_EQ(PackExitCode(PackStatus::Help), 0);
  // The usage text must mention every option the parser accepts, including the two flags.
  const std::string usage = PackUsage();
  for (const char* option : {"--player", "--picture", "--music", "--output", "--size", "--arrange",
                             "--scale", "--rotation", "--ghost", "--thumbnail", "--color",
                             "--text1", "--text2", "--windows", "--help", "--version"})
    EXPECT_TRUE(Contains(usage, option)) << option;
}

// Help and Version also map to 0, as checked above.
TEST(PackExitCode, IoFailuresAreOneAndUsageErrorsTwo) {
  EXPECT_EQ(PackExitCode(PackStatus::Ok), 0);
  EXPECT_EQ(PackExitCode(PackStatus::IoFailure), 1);
  EXPECT_EQ(PackExitCode(PackStatus::BadUsage), 2);
}

TEST(CheckPackSizes, LengthsMustFitTheTrailersSigned32BitFields) {
  constexpr uint64_t kMax = INT32_MAX;
  struct Case {
    uint64_t picture, music;
    bool ok;
  };
  // A pair is allowed when picture + music + kTrailerSize is at most INT32_MAX. A picture of kMax
  // - kTrailerSize with no music just fits, and one more byte on either side does not. Two lengths
  // of 2^30 sum to 2^31, one past the limit. The UINT64_MAX cases check that a sum wrapping around
  // 64 bits is not mistaken for a small one.
  const Case cases[] = {
      {0, 0, true},
      {113825, 33807, true},
      {kMax - kTrailerSize, 0, true},
      {kMax - kTrailerSize - 100, 100, true},
      {kMax - kTrailerSize + 1, 0, false},
      {kMax - kTrailerSize, 1, false},
      {kMax, 0, false},
      {kMax + 1, 0, false},
      {0, kMax + 1, false},
      {uint64_t(1) << 30, uint64_t(1) << 30, false},
      {UINT64_MAX, UINT64_MAX, false},
      {UINT64_MAX, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture) + " + " + std::to_string(c.music));
    auto m = CheckPackSizes(c.picture, c.music);
    // A returned message means refusal; no message means the sizes fit.
    EXPECT_EQ(!m.has_value(), c.ok) << m.value_or("");
  }
}

// --- writing ----------------------------------------------------------------------------------

class PackWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test writes into work, so a failed temporary directory would make all later steps
    // meaningless.
    ASSERT_FALSE(work.Path().empty());
    // Four inputs of different sizes, each made by PatternBytes with its own second argument and
    // head constant, so swapped or truncated parts show up as size or byte mismatches.
    player = PatternBytes(20000, 1, kElfHead);
    jpeg = PatternBytes(7000, 2, kJpegHead);
    bmp = PatternBytes(5000, 3, kBmpHead);
    midi = PatternBytes(3000, 4, kMidiHead);
    WriteInputs(work);
    // picture.bmp exists only in work; WriteInputs does not write it, so the refusal cases below
    // never see it.
    WriteTestFile(work.File("picture.bmp"), bmp);
  }

  // The player, the JPEG picture and the music, written into dir.
  void WriteInputs(const ScopedTempDir& dir) const {
    WriteTestFile(dir.File("player"), player);
    WriteTestFile(dir.File("picture.jpg"), jpeg);
    WriteTestFile(dir.File("song.mid"), midi);
  }

  // Options that pack the inputs in dir into dir/puzzle.
  static PackOptions OptionsIn(const ScopedTempDir& dir) {
    PackOptions o;
    o.PlayerPath = dir.File("player");
    o.PicturePath = dir.File("picture.jpg");
    o.MusicPath = dir.File("song.mid");
    o.OutputPath = dir.File("puzzle");
    return o;
  }
  PackOptions Options() const { return OptionsIn(work); }

  ScopedTempDir work;
  std::vector<uint8_t> player, jpeg, bmp, midi;
};

TEST_F(PackWriterTest, APackedPuzzleReadsBackWithItsDataAndOptions) {
  struct Case {
    const char* name;
    bool bitmap;
    bool music;
    int8_t sizeCode;
    int32_t arrange, scale;
    bool rotation, ghost, thumbnail;
    ColorRef color;
    const char* text1;
    const char* text2;
  };
  // 255 bytes is the longest text accepted, and it still leaves the last byte of the 256-byte
  // field zero.
  const std::string longest(255, 'T');
  // The third case passes a negative size code straight through and turns all but rotation off, so
  // a field written from the wrong option would show.
  const Case cases[] = {
      {"jpeg with music, defaults", false, true, 1, 3, 100, true, true, true, 0x00A56E3A, "", ""},
      {"bitmap without music", true, false, 4, 1, 60, false, false, true, 0x00102030, "Winter lake",
       "by someone"},
      {"raw size code, longest texts", false, true, -3, 2, 1000, true, false, false, 0x00FFFFFF,
       longest.c_str(), longest.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackOptions o = Options();
    o.PicturePath = work.File(c.bitmap ? "picture.bmp" : "picture.jpg");
    // Clearing MusicPath packs without music; the trailer then records zero music bytes and no
    // music bytes are written.
    if (!c.music) o.MusicPath.clear();
    o.SizeCode = c.sizeCode;
    o.ArrangeMode = c.arrange;
    o.PictureScale = c.scale;
    o.RotationAllowed = c.rotation;
    o.GhostAllowed = c.ghost;
    o.ThumbnailAllowed = c.thumbnail;
    o.BackColor = c.color;
    o.Text1 = c.text1;
    o.Text2 = c.text2;

    PackResult r = WritePuzzleExecutable(o);
    ASSERT_EQ(r.Status, PackStatus::Ok) << r.Message;

    // The layout: the player unchanged, the music, the picture, the trailer.
    const auto& picture = c.bitmap ? bmp : jpeg;
    const std::vector<uint8_t> noMusic;
    const auto& music = c.music ? midi : noMusic;
    const auto file = ReadTestFile(o.OutputPath);
    // The output is exactly the four parts with nothing between them. For the first case that is
    // 20000 + 3000 + 7000 + kTrailerSize bytes.
    ASSERT_EQ(file.size(), player.size() + music.size() + picture.size() + kTrailerSize);
    EXPECT_TRUE(std::equal(player.begin(), player.end(), file.begin()));
    EXPECT_TRUE(std::equal(music.begin(), music.end(), file.begin() + player.size()));
    EXPECT_TRUE(
        std::equal(picture.begin(), picture.end(), file.begin() + player.size() + music.size()));
    // TrailerAtEnd parses the last kTrailerSize bytes of the file.
    const PackageTrailer t = TrailerAtEnd(file);
    EXPECT_EQ(t.PictureBytes, int32_t(picture.size()));
    EXPECT_EQ(t.MusicBytes, int32_t(music.size()));
    // The picture type is taken from the file's content, since the options only give a path.
    EXPECT_EQ(t.PictureIsBitmap, c.bitmap ? 1 : 0);
    EXPECT_EQ(t.SizeCode, c.sizeCode);
    EXPECT_EQ(t.ArrangeMode, c.arrange);
    EXPECT_EQ(t.PictureScale, c.scale);
    EXPECT_EQ(t.RotationAllowed, c.rotation ? 1 : 0);
    EXPECT_EQ(t.GhostAllowed, c.ghost ? 1 : 0);
    EXPECT_EQ(t.ThumbnailAllowed, c.thumbnail ? 1 : 0);
    EXPECT_EQ(t.BackColor, c.color);
    // The texts are read back as C strings, so each field must hold a zero byte after its text.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Text1.data())), c.text1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Text2.data())), c.text2);
    // Even a 255-byte text leaves the final byte of the field zero.
    EXPECT_EQ(t.Text1.back(), 0);

#ifndef _WIN32
    // Outside Windows the written puzzle gets mode 0755, so it can be run directly.
    EXPECT_EQ(std::filesystem::status(o.OutputPath).permissions() & std::filesystem::perms::mask,
              std::filesystem::perms(0755));
#endif

    // And the player reads it back.
    ScopedTempDir temp;
    // ExtractPackage writes the picture and any music into temp and returns their paths together
    // with the parsed trailer.
    const std::optional<ExtractedPackage> read = ExtractPackage(o.OutputPath, temp.Path());
    ASSERT_TRUE(read.has_value());
    // The picture is named by its type, tessora.bmp or tessora.jpg, and its name is joined
    // straight onto temp.Path().
    EXPECT_EQ(read->PictureFile, temp.Path() + (c.bitmap ? "tessora.bmp" : "tessora.jpg"));
    EXPECT_EQ(ReadTestFile(read->PictureFile), picture);
    if (c.music)
      EXPECT_EQ(ReadTestFile(read->MusicFile), midi);
    else
      EXPECT_EQ(read->MusicFile, "");
    EXPECT_EQ(read->Trailer, t);

    // Nothing is left behind beside the output.
    EXPECT_EQ(work.Entries(), (std::vector<std::string>{"picture.bmp", "picture.jpg", "player",
                                                        "puzzle", "song.mid"}));
  }
}

TEST_F(PackWriterTest, BadInputsAreRefusedAndNoOutputAppears) {
  struct Case {
    const char* name;
    void (*prepare)(const ScopedTempDir& work, PackOptions& o);
    PackStatus status;
    const char* mentions;
  };
  // Each case changes one thing in otherwise valid options. Missing or unreadable files and
  // unwritable outputs give IoFailure; wrong content, out-of-range values and an output naming an
  // input give BadUsage.
  const Case cases[] = {
      {"missing player",
       [](const ScopedTempDir& w, PackOptions& o) { o.PlayerPath = w.File("nope"); },
       PackStatus::IoFailure, "cannot open the player"},
      {"player is a directory",
       [](const ScopedTempDir& w, PackOptions& o) { o.PlayerPath = w.Path(); },
       PackStatus::IoFailure, "not a regular file"},
      {"missing picture",
       [](const ScopedTempDir& w, PackOptions& o) { o.PicturePath = w.File("nope.jpg"); },
       PackStatus::IoFailure, "cannot open the picture"},
      {"missing music",
       [](const ScopedTempDir& w, PackOptions& o) { o.MusicPath = w.File("nope.mid"); },
       PackStatus::IoFailure, "cannot open the music"},
      {"png picture",
       [](const ScopedTempDir& w, PackOptions& o) {
         // A PNG signature is neither a JPEG nor a bitmap.
         WriteTestFile(w.File("x.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
         o.PicturePath = w.File("x.png");
       },
       PackStatus::BadUsage, "neither a JPEG file"},
      {"empty picture",
       [](const ScopedTempDir& w, PackOptions& o) {
         // An empty file cannot be recognised as either picture type.
         WriteTestFile(w.File("x.jpg"), {});
         o.PicturePath = w.File("x.jpg");
       },
       PackStatus::BadUsage, "neither a JPEG file"},
      {"picture cut after two JPEG bytes",
       [](const ScopedTempDir& w, PackOptions& o) {
         // The first two bytes of a JPEG alone are refused, so recognition needs more than the
         // start-of-image marker.
         WriteTestFile(w.File("x.jpg"), {0xFF, 0xD8});
         o.PicturePath = w.File("x.jpg");
       },
       PackStatus::BadUsage, "neither a JPEG file"},
      {"picture of one B",
       [](const ScopedTempDir& w, PackOptions& o) {
         // A lone 'B' is refused, so a bitmap needs more than its first byte.
         WriteTestFile(w.File("x.bmp"), {'B'});
         o.PicturePath = w.File("x.bmp");
       },
       PackStatus::BadUsage, "neither a JPEG file"},
      {"music that is a wave file",
       [](const ScopedTempDir& w, PackOptions& o) {
         // A RIFF file is refused as music even though it is a sound file.
         WriteTestFile(w.File("x.mid"), {'R', 'I', 'F', 'F', 0, 0, 0, 0});
         o.MusicPath = w.File("x.mid");
       },
       PackStatus::BadUsage, "not a standard MIDI file"},
      {"music cut inside its magic",
       [](const ScopedTempDir& w, PackOptions& o) {
         // The MIDI magic cut to three bytes is refused.
         WriteTestFile(w.File("x.mid"), {'M', 'T', 'h'});
         o.MusicPath = w.File("x.mid");
       },
       PackStatus::BadUsage, "not a standard MIDI file"},
      {"output folder missing",
       [](const ScopedTempDir& w, PackOptions& o) { o.OutputPath = w.File("no/puzzle"); },
       PackStatus::IoFailure, "cannot write"},
      {"output is a directory",
       [](const ScopedTempDir& w, PackOptions& o) {
         // An existing folder at the output path cannot be written over.
         ASSERT_TRUE(std::filesystem::create_directory(PathFromUtf8(w.File("folder"))));
         o.OutputPath = w.File("folder");
       },
       PackStatus::IoFailure, "cannot write"},
      {"output is the picture",
       [](const ScopedTempDir&, PackOptions& o) { o.OutputPath = o.PicturePath; },
       PackStatus::BadUsage, "same file as the picture"},
      {"output is the player",
       [](const ScopedTempDir&, PackOptions& o) { o.OutputPath = o.PlayerPath; },
       PackStatus::BadUsage, "same file as the player"},
      {"arrangement 0", [](const ScopedTempDir&, PackOptions& o) { o.ArrangeMode = 0; },
       PackStatus::BadUsage, "arrangement"},
      {"scale 0", [](const ScopedTempDir&, PackOptions& o) { o.PictureScale = 0; },
       PackStatus::BadUsage, "scale"},
      {"colour with a fourth byte",
       [](const ScopedTempDir&, PackOptions& o) { o.BackColor = 0x01A56E3A; }, PackStatus::BadUsage,
       "colour"},
      {"text too long",
       [](const ScopedTempDir&, PackOptions& o) { o.Text2 = std::string(256, 'y'); },
       PackStatus::BadUsage, "--text2"},
      {"no picture given", [](const ScopedTempDir&, PackOptions& o) { o.PicturePath.clear(); },
       PackStatus::BadUsage, "no picture"},
  };
  // Each case gets a fresh directory, so files left by one case cannot change the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir w;
    ASSERT_FALSE(w.Path().empty());
    WriteInputs(w);
    PackOptions o = OptionsIn(w);
    c.prepare(w, o);
    // A snapshot of the directory before the run; afterwards it must match exactly, with no
    // partial output and no temporary file.
    const auto before = w.Entries();

    PackResult r = WritePuzzleExecutable(o);

    EXPECT_EQ(r.Status, c.status);
    EXPECT_TRUE(Contains(r.Message, c.mentions)) << r.Message;
    EXPECT_EQ(w.Entries(), before) << "an output or a temporary file was left";
    // The inputs must be byte-for-byte unchanged, which matters most where the output names one of
    // them.
    EXPECT_EQ(ReadTestFile(w.File("player")), player);
    EXPECT_EQ(ReadTestFile(w.File("picture.jpg")), jpeg);
  }
}

TEST_F(PackWriterTest, AFailedRunLeavesAnExistingOutputAndASuccessfulOneReplacesIt) {
  // A refused run must not touch an existing puzzle. A later good run replaces it completely: the
  // new size shows nothing of the three old bytes remains.
  const std::vector<uint8_t> old{'o', 'l', 'd'};
  WriteTestFile(work.File("puzzle"), old);
  WriteTestFile(work.File("x.png"), {0x89, 'P', 'N', 'G'});
  PackOptions o = Options();
  o.PicturePath = work.File("x.png");
  EXPECT_EQ(WritePuzzleExecutable(o).Status, PackStatus::BadUsage);
  EXPECT_EQ(ReadTestFile(work.File("puzzle")), old);

  o = Options();
  ASSERT_EQ(WritePuzzleExecutable(o).Status, PackStatus::Ok);
  EXPECT_EQ(ReadTestFile(work.File("puzzle")).size(),
            player.size() + midi.size() + jpeg.size() + kTrailerSize);
}

}  // namespace
}  // namespace tessora
