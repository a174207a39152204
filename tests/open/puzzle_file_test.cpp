/*
 * Tests reading the package back out of a puzzle program. LooksLikeProgram tells program files
 * from pictures by their first bytes. ReadPuzzlePackage returns the music, picture and trailer
 * found at the end of a program file, and PackageOverrides replace single trailer fields.
 * AssemblePackage lays out program, music, picture and trailer in that order, and Tail cuts the
 * expected package from the end of that file. A file whose trailer does not describe a whole,
 * correctly typed package gives an empty result.
 */
#include "open/puzzle_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/trailer.h"
#include "support/package_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

using test::AssemblePackage;
using test::kBmpHead;
using test::kElfHead;
using test::kJpegHead;
using test::kMidiHead;
using test::PatternBytes;
using test::ScopedTempDir;
using test::TrailerAtEnd;
using test::TrailerFor;
using test::WriteTestFile;

// The first four bytes of a Windows program, beginning with "MZ".
const std::initializer_list<uint8_t> kWindowsHead = {'M', 'Z', 0x90, 0x00};

// The last n bytes of file; n must not exceed its size.
std::vector<uint8_t> Tail(const std::vector<uint8_t>& file, size_t n) {
  return {file.end() - std::ptrdiff_t(n), file.end()};
}

TEST(LooksLikeProgram, ProgramsOfEitherSystemAndNotPictures) {
  struct Case {
    std::vector<uint8_t> head;
    bool program;
  };
  // An ELF or MZ start counts as a program; a JPEG or BMP start, a lone 'M' or no bytes at all do
  // not.
  const Case cases[] = {
      {{0x7F, 'E', 'L', 'F'}, true},
      {{'M', 'Z', 0x90, 0}, true},
      {{0xFF, 0xD8, 0xFF, 0xE0}, false},
      {{'B', 'M', 0x36, 0}, false},
      {{'M'}, false},
      {{}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LooksLikeProgram(c.head), c.program) << int(c.head.empty() ? 0 : c.head[0]);
}

TEST(ReadPuzzlePackage, APuzzleOfEitherSystemGivesItsPackageUnchanged) {
  struct Case {
    const char* name;
    std::initializer_list<uint8_t> programHead;
    std::initializer_list<uint8_t> pictureHead;
    bool bitmap;
    size_t musicBytes;
  };
  const Case cases[] = {
      {"Windows, JPEG and music", kWindowsHead, kJpegHead, false, 700},
      {"Windows, BMP, no music", kWindowsHead, kBmpHead, true, 0},
      {"Linux, JPEG and music", kElfHead, kJpegHead, false, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    const auto program = PatternBytes(4000, 1, c.programHead);
    const auto music =
        c.musicBytes ? PatternBytes(c.musicBytes, 2, kMidiHead) : std::vector<uint8_t>{};
    const auto picture = PatternBytes(2500, 3, c.pictureHead);
    PackageTrailer t = TrailerFor(picture.size(), music.size());
    // TrailerFor fills in the picture and music sizes; the bitmap flag is set to match the
    // picture's head.
    t.PictureIsBitmap = c.bitmap ? 1 : 0;
    const auto file = AssemblePackage(program, music, picture, t);
    WriteTestFile(dir.File("puzzle.exe"), file);

    const std::vector<uint8_t> package = ReadPuzzlePackage(dir.File("puzzle.exe"), {});
    // The package is exactly the last music + picture + trailer bytes, with the program left off.
    EXPECT_EQ(package, Tail(file, music.size() + picture.size() + kTrailerSize));
  }
}

TEST(ReadPuzzlePackage, TheCommandLineReplacesOnlyTheOptionsItGives) {
  ScopedTempDir dir;
  const auto music = PatternBytes(500, 2, kMidiHead);
  const auto picture = PatternBytes(2500, 3, kJpegHead);
  const PackageTrailer t = TrailerFor(picture.size(), music.size());
  const auto file = AssemblePackage(PatternBytes(3000, 1, kWindowsHead), music, picture, t);
  WriteTestFile(dir.File("p.exe"), file);

  struct Case {
    const char* name;
    PackageOverrides overrides;
  };
  // Each row overrides some fields; the rotation row flips whatever the trailer held, so every row
  // changes at least one field.
  const Case cases[] = {
      {"size", {4, std::nullopt, std::nullopt}},
      {"arrangement", {std::nullopt, 1, std::nullopt}},
      {"rotation", {std::nullopt, std::nullopt, t.RotationAllowed == 0}},
      {"all", {2, 3, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> package = ReadPuzzlePackage(dir.File("p.exe"), c.overrides);
    ASSERT_EQ(package.size(), music.size() + picture.size() + kTrailerSize);
    EXPECT_TRUE(std::equal(music.begin(), music.end(), package.begin()));
    EXPECT_TRUE(
        std::equal(picture.begin(), picture.end(), package.begin() + ptrdiff_t(music.size())));
    // want starts from the original trailer and takes only the overrides given, with SizeIndex
    // going into SizeCode.
    PackageTrailer want = t;
    if (c.overrides.SizeIndex) want.SizeCode = int8_t(*c.overrides.SizeIndex);
    if (c.overrides.ArrangeMode) want.ArrangeMode = *c.overrides.ArrangeMode;
    if (c.overrides.RotationAllowed) want.RotationAllowed = *c.overrides.RotationAllowed ? 1 : 0;
    const PackageTrailer got = TrailerAtEnd(package);
    EXPECT_EQ(got, want);
    // Every row must change the trailer, which also shows the overrides are written into it.
    EXPECT_NE(got, t);
  }
}

TEST(ReadPuzzlePackage, NothingFromAProgramWithoutAWholePackage) {
  const auto program = PatternBytes(4000, 1, kWindowsHead);
  const auto music = PatternBytes(400, 2, kMidiHead);
  const auto picture = PatternBytes(2500, 3, kJpegHead);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  std::vector<Case> cases;
  cases.push_back({"a program alone", program});
  cases.push_back({"shorter than a trailer", PatternBytes(300, 1, kWindowsHead)});
  PackageTrailer t = TrailerFor(picture.size(), music.size());
  // One byte more than program, music and picture together, so the picture cannot fit in the file.
  t.PictureBytes = int32_t(program.size() + music.size() + picture.size() + 1);
  cases.push_back({"a picture longer than the file", AssemblePackage(program, music, picture, t)});
  t = TrailerFor(picture.size(), music.size());
  t.MusicBytes = -1;
  cases.push_back({"negative music", AssemblePackage(program, music, picture, t)});
  t = TrailerFor(picture.size(), music.size());
  t.PictureIsBitmap = 1;
  // The bitmap flag must agree with the picture's own head, so a JPEG head with the flag set is
  // refused.
  cases.push_back({"a JPEG said to be a BMP file", AssemblePackage(program, music, picture, t)});
  t = TrailerFor(picture.size(), 0);
  // Picture and music are both checked by their first bytes: a GIF picture or RIFF music is
  // refused.
  cases.push_back({"a picture that is no JPEG",
                   AssemblePackage(program, {}, PatternBytes(2500, 3, {'G', 'I', 'F', '8'}), t)});
  t = TrailerFor(picture.size(), music.size());
  cases.push_back(
      {"music that is no MIDI file",
       AssemblePackage(program, PatternBytes(400, 2, {'R', 'I', 'F', 'F'}), picture, t)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    WriteTestFile(dir.File("p.exe"), c.file);
    EXPECT_TRUE(ReadPuzzlePackage(dir.File("p.exe"), {}).empty());
  }
  ScopedTempDir dir;
  // A file that cannot be read also gives an empty package.
  EXPECT_TRUE(ReadPuzzlePackage(dir.File("missing.exe"), {}).empty());
}

}  // namespace
}  // namespace tessora
