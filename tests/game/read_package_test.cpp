/*
 * Tests ApplySizeIndex and ReadPackage, which reads a puzzle file whose tail holds the music, then
 * the picture, then a trailer of part lengths and options. Each ReadPackage test assembles such a
 * file with the test helpers and reads it into a BoardState tied to a FakePlatform. It then
 * inspects what the fake recorded (message boxes, menu enable and check states, invalidations),
 * what was written into TempDir and which board fields changed. Good files must produce
 * tessora.jpg or tessora.bmp, plus tessora.mid when there is music. Damaged ones must return
 * false, show one error box and write no file at all.
 */
#include "game/read_package.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdexcept>

#include "package/trailer.h"
#include "platform/strings.h"
#include "support/fake_platform.h"
#include "support/package_files.h"
#include "support/temp_dir.h"

namespace tessora {
namespace {

using test::AssemblePackage;
using test::ExampleTrailer;
using test::FakePlatform;
using test::kBmpHead;
using test::kElfHead;
using test::kJpegHead;
using test::kMidiHead;
using test::PatternBytes;
using test::ReadTestFile;
using test::ScopedTempDir;
using test::TrailerFor;
using test::WriteTestFile;

// --- ApplySizeIndex ---------------------------------------------------------------------------

TEST(ApplySizeIndex, MapsEveryCodeToItsPieceSize) {
  // Codes 1-4 and 11-14 select size index 1-4, with cell and tab sizes 96/16, 80/14, 64/10 and
  // 48/8. Every other code, including 0, negatives and both 32-bit extremes, falls back to index
  // 3.
  struct Case {
    int32_t code;
    int32_t sizeIndex, cellSize, tabSize;
  };
  const Case cases[] = {
      {1, 1, 96, 16},         {2, 2, 80, 14},  {3, 3, 64, 10},    {4, 4, 48, 8},
      {11, 1, 96, 16},        {12, 2, 80, 14}, {13, 3, 64, 10},   {14, 4, 48, 8},
      {5, 3, 64, 10},         {6, 3, 64, 10},  {7, 3, 64, 10},    {8, 3, 64, 10},
      {9, 3, 64, 10},         {10, 3, 64, 10}, {0, 3, 64, 10},    {15, 3, 64, 10},
      {16, 3, 64, 10},        {21, 3, 64, 10}, {24, 3, 64, 10},   {127, 3, 64, 10},
      {-1, 3, 64, 10},        {-9, 3, 64, 10}, {-128, 3, 64, 10}, {INT32_MAX, 3, 64, 10},
      {INT32_MIN, 3, 64, 10},
  };
  FakePlatform ui;
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    BoardState b(ui);
    // No case expects -5, so starting from it proves that ApplySizeIndex writes all three fields
    // instead of relying on the values a fresh BoardState holds.
    b.Options.SizeIndex = b.CellSize = b.TabSize = -5;
    ApplySizeIndex(b, c.code);
    EXPECT_EQ(b.Options.SizeIndex, c.sizeIndex);
    EXPECT_EQ(b.CellSize, c.cellSize);
    EXPECT_EQ(b.TabSize, c.tabSize);
  }
}

// --- ReadPackage ------------------------------------------------------------------------------

const std::string kExtractMessage = "Unable to extract the image. The file might be corrupted.";

// The board state as the main window's constructor leaves it, with the fields that ReadPackage
// sets changed to values it never writes, so a missed step shows.
void Scramble(BoardState& board) {
  // No test expects -77 as an arrangement, so an ArrangeMode left unchanged after a failed read
  // can be recognised.
  board.Options.ArrangeMode = Arrangement(-77);
  board.Options.SizeIndex = board.CellSize = board.TabSize = -1;
  board.Options.PictureScale = -1;
  board.Options.RotationOn = true;
  board.Options.GhostOn = true;
  // MusicOn starts false and must stay false, because reading a package only checks or disables
  // the music menu item.
  board.Options.MusicOn = false;
}

// One error message box, nothing written into the temporary directory, no file names kept.
void ExpectExtractionFailed(const FakePlatform& ui, const ScopedTempDir& temp,
                            const BoardState& board) {
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kExtractMessage);
  // Checking both the literal and LoadString ties the string table entry to this exact wording.
  EXPECT_EQ(ui.messages[0].text, LoadString(str::kCannotExtract));
  EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(ui.messages[0].buttons, MsgButtons::Ok);
  EXPECT_TRUE(temp.Entries().empty()) << "a file was written into TempDir";
  EXPECT_EQ(board.PictureFile, "");
  EXPECT_EQ(board.MusicFile, "");
}

class ReadPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(inputs.Path().empty());
    ASSERT_FALSE(temp.Path().empty());
    // The temporary directory's path ends in a separator, so the tests append file names to
    // TempDir directly.
    board.TempDir = temp.Path();
  }

  ScopedTempDir inputs;  // the puzzle executables
  ScopedTempDir temp;    // TempDir
  FakePlatform ui;
  // Declared after ui, so the fake is constructed before the BoardState that is constructed from
  // it.
  BoardState board{ui};
};

TEST_F(ReadPackageTest, ExtractsAndAppliesTheExamplePuzzle) {
  // With these part sizes the music runs from offset 706048 to 739855 and the picture from 739855
  // to 853680. The trailer fills the last 544 bytes, up to 854224.
  const auto program = PatternBytes(706048, 1, kElfHead);
  const auto music = PatternBytes(33807, 2, kMidiHead);
  const auto picture = PatternBytes(113825, 3, kJpegHead);
  const auto file = AssemblePackage(program, music, picture, ExampleTrailer());
  ASSERT_EQ(file.size(), 854224u);
  WriteTestFile(inputs.File("puzzle"), file);
  Scramble(board);
  // RotationOn starts false so that the example trailer's rotation flag visibly turns it on.
  board.Options.RotationOn = false;

  ASSERT_TRUE(ReadPackage(board, inputs.File("puzzle")));

  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"tessora.jpg", "tessora.mid"}));
  EXPECT_EQ(board.PictureFile, temp.Path() + "tessora.jpg");
  EXPECT_EQ(board.MusicFile, temp.Path() + "tessora.mid");
  EXPECT_EQ(ReadTestFile(board.PictureFile),
            std::vector<uint8_t>(file.begin() + 739855, file.begin() + 853680));
  EXPECT_EQ(ReadTestFile(board.MusicFile),
            std::vector<uint8_t>(file.begin() + 706048, file.begin() + 739855));
  EXPECT_EQ(board.Options.SizeIndex, 1);
  EXPECT_EQ(board.CellSize, 96);
  EXPECT_EQ(board.TabSize, 16);
  EXPECT_EQ(int32_t(board.Options.ArrangeMode), 2);
  EXPECT_EQ(board.Options.PictureScale, 100);
  EXPECT_TRUE(board.Options.RotationOn);
  EXPECT_FALSE(board.Options.GhostOn);
  EXPECT_EQ(board.Options.BackColor, 0x00A56E3Au);
  EXPECT_EQ(board.Surfaces.BackBrush, 0xFF3A6EA5u);  // red 0x3A, green 0x6E, blue 0xA5
  // The ghost and thumbnail flags enable their menu items. Arrangement 2 checks RandomMenu and
  // leaves the other two arrangement items unchecked.
  EXPECT_TRUE(ui.enabled.at(MenuItem::ShoworiginalMenu));
  EXPECT_TRUE(ui.enabled.at(MenuItem::ShowThumbnailMenu));
  EXPECT_TRUE(ui.checked.at(MenuItem::MusiconMenu));
  EXPECT_TRUE(ui.checked.at(MenuItem::RandomMenu));
  EXPECT_FALSE(ui.checked.at(MenuItem::ArrangeGridMenu));
  EXPECT_FALSE(ui.checked.at(MenuItem::RandomEdgeMenu));
}

TEST_F(ReadPackageTest, GoodPackagesAreExtractedAndTheirOptionsApplied) {
  struct Case {
    const char* name;
    size_t programBytes, musicBytes, pictureBytes;
    int32_t pictureIsBitmap;
    int8_t sizeCode;
    int32_t arrange, scale;
    uint8_t rotation, ghost, thumbnail;
    ColorRef color;
    // Whether TempDir is given with its trailing separator; both forms must produce the same
    // joined file paths.
    bool tempDirEndsWithSlash;
    // Expected.
    const char* pictureName;
    int32_t sizeIndex, cellSize, tabSize;
  };
  // Any nonzero PictureIsBitmap gives a .bmp name, including a negative value or one set only in
  // its high byte. Size codes follow the ApplySizeIndex table, so -128 and 5 give index 3 and 14
  // gives 4. An empty program part and an empty picture part are both still accepted.
  const Case cases[] = {
      {"jpeg with music", 3000, 1500, 2000, 0, 1, 2, 100, 1, 1, 1, 0x00A56E3A, true, "tessora.jpg",
       1, 96, 16},
      {"bmp without music", 3000, 0, 2500, 1, 13, 1, 80, 0, 0, 1, 0x00123456, false, "tessora.bmp",
       3, 64, 10},
      {"negative bitmap flag, odd options", 100, 700, 900, -7, -128, 7, 250, 0xFF, 2, 0, 0x00FFFFFF,
       false, "tessora.bmp", 3, 64, 10},
      {"bitmap flag only in its high byte", 50, 0, 600, 0x01000000, 14, 3, 20, 1, 0, 0, 0, true,
       "tessora.bmp", 4, 48, 8},
      {"music and picture fill the file", 0, 400, 600, 0, 12, 0, 100, 0, 1, 0, 0x00010203, true,
       "tessora.jpg", 2, 80, 14},
      {"empty picture, no music", 10, 0, 0, 0, 5, 3, 100, 1, 1, 1, 0x00808080, false, "tessora.jpg",
       3, 64, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    FakePlatform fake;
    BoardState b(fake);
    std::string base = dir.Path().substr(0, dir.Path().size() - 1);  // without the '/'
    b.TempDir = c.tempDirEndsWithSlash ? dir.Path() : base;
    Scramble(b);
    // Set to the opposite of what the package's flag means, so every case proves that RotationOn
    // was written.
    b.Options.RotationOn = c.rotation == 0;

    const auto program = PatternBytes(c.programBytes, 11);
    const auto music = PatternBytes(c.musicBytes, 22, kMidiHead);
    const auto picture =
        PatternBytes(c.pictureBytes, 33, c.pictureIsBitmap != 0 ? kBmpHead : kJpegHead);
    PackageTrailer t = TrailerFor(c.pictureBytes, c.musicBytes);
    t.PictureIsBitmap = c.pictureIsBitmap;
    t.SizeCode = c.sizeCode;
    t.ArrangeMode = c.arrange;
    t.PictureScale = c.scale;
    t.RotationAllowed = c.rotation;
    t.GhostAllowed = c.ghost;
    t.ThumbnailAllowed = c.thumbnail;
    t.BackColor = c.color;
    WriteTestFile(inputs.File("puzzle"), AssemblePackage(program, music, picture, t));

    ASSERT_TRUE(ReadPackage(b, inputs.File("puzzle")));

    EXPECT_TRUE(fake.messages.empty());
    std::vector<std::string> expectedFiles{c.pictureName};
    if (c.musicBytes != 0) expectedFiles.push_back("tessora.mid");
    EXPECT_EQ(dir.Entries(), expectedFiles);
    EXPECT_EQ(b.PictureFile, JoinPath(base, c.pictureName));
    EXPECT_EQ(ReadTestFile(b.PictureFile), picture);
    if (c.musicBytes != 0) {
      EXPECT_EQ(b.MusicFile, JoinPath(base, "tessora.mid"));
      EXPECT_EQ(ReadTestFile(b.MusicFile), music);
      // With music the item is only checked; without music it is only disabled. The count checks
      // prove that the other map was never touched.
      EXPECT_TRUE(fake.checked.at(MenuItem::MusiconMenu));
      EXPECT_EQ(fake.enabled.count(MenuItem::MusiconMenu), 0u);
    } else {
      EXPECT_EQ(b.MusicFile, "");
      EXPECT_FALSE(fake.enabled.at(MenuItem::MusiconMenu));
      EXPECT_EQ(fake.checked.count(MenuItem::MusiconMenu), 0u);
    }
    EXPECT_FALSE(b.Options.MusicOn) << "the music switch is the user's, not the package's";

    EXPECT_EQ(int32_t(b.Options.ArrangeMode), c.arrange);
    EXPECT_EQ(b.Options.SizeIndex, c.sizeIndex);
    EXPECT_EQ(b.CellSize, c.cellSize);
    EXPECT_EQ(b.TabSize, c.tabSize);
    EXPECT_EQ(b.Options.PictureScale, c.scale);
    EXPECT_EQ(b.Options.RotationOn, c.rotation != 0);
    // GhostOn ends false whatever the package's ghost flag is, even though Scramble set it on.
    EXPECT_FALSE(b.Options.GhostOn);
    EXPECT_EQ(b.Options.BackColor, c.color);
    EXPECT_EQ(b.Surfaces.BackBrush, PixelFromColor(c.color));
    EXPECT_GE(fake.invalidations, 1) << "the board is recomposed in the new colour";
    EXPECT_EQ(fake.enabled.at(MenuItem::ShoworiginalMenu), c.ghost != 0);
    EXPECT_EQ(fake.enabled.at(MenuItem::ShowThumbnailMenu), c.thumbnail != 0);
    EXPECT_EQ(fake.checked.at(MenuItem::ArrangeGridMenu), c.arrange == 1);
    EXPECT_EQ(fake.checked.at(MenuItem::RandomMenu), c.arrange == 2);
    EXPECT_EQ(fake.checked.at(MenuItem::RandomEdgeMenu), c.arrange == 3);
  }
}

TEST_F(ReadPackageTest, DamagedFilesEndWithTheExtractionMessageAndWriteNothing) {
  enum Kind { kMissing, kDirectory, kShort, kPackage };
  struct Case {
    const char* name;
    Kind kind;
    size_t shortBytes;  // kShort: the whole file
    size_t programBytes, musicBytes, pictureBytes;
    int32_t pictureField, musicField;
  };
  // Picture starts before the file: 300 bytes precede the trailer but the picture length is 301.
  // Music starts before the file: 350 bytes precede the trailer, but picture 200 plus music 151
  // needs 351. Two lengths of 0x40000000 add up to 0x80000000, which does not fit in int32_t.
  const Case cases[] = {
      {"missing file", kMissing, 0, 0, 0, 0, 0, 0},
      {"a directory", kDirectory, 0, 0, 0, 0, 0, 0},
      {"empty file", kShort, 0, 0, 0, 0, 0, 0},
      {"one byte shorter than a trailer", kShort, kTrailerSize - 1, 0, 0, 0, 0, 0},
      {"negative picture length", kPackage, 0, 100, 0, 200, -1, 0},
      {"most negative picture length", kPackage, 0, 100, 0, 200, INT32_MIN, 0},
      {"negative music length", kPackage, 0, 100, 50, 200, 200, -1},
      {"most negative music length", kPackage, 0, 100, 50, 200, 200, INT32_MIN},
      {"picture starts before the file", kPackage, 0, 100, 0, 200, 301, 0},
      {"music starts before the file", kPackage, 0, 100, 50, 200, 200, 151},
      {"picture fills the file, music one more", kPackage, 0, 0, 0, 200, 200, 1},
      {"both lengths at the 32-bit maximum", kPackage, 0, 100, 50, 200, INT32_MAX, INT32_MAX},
      {"sum overflows 32 bits to negative", kPackage, 0, 100, 50, 200, 0x40000000, 0x40000000},
      {"huge music after a good picture", kPackage, 0, 100, 50, 200, 200, INT32_MAX},
      {"huge picture", kPackage, 0, 100, 0, 200, INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    FakePlatform fake;
    BoardState b(fake);
    b.TempDir = dir.Path();
    // The case's index in the array gives each input its own file name within the shared inputs
    // directory.
    std::string path = inputs.File(std::string("damaged-") + std::to_string(&c - cases));
    switch (c.kind) {
      case kMissing:
        break;
      case kDirectory:
        // The name then exists but is a directory, not a file that can be read.
        ASSERT_TRUE(std::filesystem::create_directory(PathFromUtf8(path)));
        break;
      case kShort:
        WriteTestFile(path, PatternBytes(c.shortBytes, 5));
        break;
      case kPackage: {
        // Zero lengths are a neutral start. The case's raw fields then overwrite them, independent
        // of the parts actually written.
        PackageTrailer t = TrailerFor(0, 0);
        t.PictureBytes = c.pictureField;
        t.MusicBytes = c.musicField;
        WriteTestFile(path, AssemblePackage(PatternBytes(c.programBytes, 1),
                                            PatternBytes(c.musicBytes, 2, kMidiHead),
                                            PatternBytes(c.pictureBytes, 3, kJpegHead), t));
        break;
      }
    }

    EXPECT_FALSE(ReadPackage(b, path));

    ExpectExtractionFailed(fake, dir, b);
  }
}

TEST_F(ReadPackageTest, MissingFileAppliesNoOption) {
  // Beyond the shared failure checks, a failed open must leave every scrambled option untouched
  // and set no menu item at all.
  Scramble(board);
  EXPECT_FALSE(ReadPackage(board, inputs.File("no-such-puzzle")));
  ExpectExtractionFailed(ui, temp, board);
  EXPECT_EQ(int32_t(board.Options.ArrangeMode), -77);
  EXPECT_EQ(board.Options.SizeIndex, -1);
  EXPECT_EQ(board.Options.PictureScale, -1);
  EXPECT_TRUE(board.Options.GhostOn);
  EXPECT_TRUE(ui.enabled.empty());
  EXPECT_TRUE(ui.checked.empty());
}

TEST_F(ReadPackageTest, WithoutMusicThePictureIsReadFromDirectlyBeforeTheTrailer) {
  // A file whose music part would hold a different "picture": only the bytes right before the
  // trailer may come out.
  const auto decoy = PatternBytes(500, 77, kJpegHead);
  const auto picture = PatternBytes(500, 78, kJpegHead);
  // A music length of 0 means the picture ends right at the trailer and no tessora.mid is written.
  WriteTestFile(inputs.File("puzzle"), AssemblePackage(decoy, {}, picture, TrailerFor(500, 0)));

  ASSERT_TRUE(ReadPackage(board, inputs.File("puzzle")));

  EXPECT_EQ(temp.Entries(), std::vector<std::string>{"tessora.jpg"});
  EXPECT_EQ(ReadTestFile(board.PictureFile), picture);
  EXPECT_FALSE(ui.enabled.at(MenuItem::MusiconMenu));
}

TEST_F(ReadPackageTest, ExtractedFilesReplaceOlderOnes) {
  // The older files hold 5000 bytes, more than the new parts, so equality afterwards shows they
  // were replaced, not merely overwritten at their start.
  WriteTestFile(temp.File("tessora.jpg"), PatternBytes(5000, 1));
  WriteTestFile(temp.File("tessora.mid"), PatternBytes(5000, 2));
  const auto music = PatternBytes(300, 4, kMidiHead);
  const auto picture = PatternBytes(400, 5, kJpegHead);
  WriteTestFile(inputs.File("puzzle"),
                AssemblePackage(PatternBytes(64, 3), music, picture, TrailerFor(400, 300)));

  ASSERT_TRUE(ReadPackage(board, inputs.File("puzzle")));

  EXPECT_EQ(ReadTestFile(temp.File("tessora.jpg")), picture);
  EXPECT_EQ(ReadTestFile(temp.File("tessora.mid")), music);
}

TEST_F(ReadPackageTest, AFileThatCanNotBeCreatedThrows) {
  WriteTestFile(inputs.File("puzzle"),
                AssemblePackage(PatternBytes(64, 3), {}, PatternBytes(400, 5, kJpegHead),
                                TrailerFor(400, 0)));
  // TempDir names a subdirectory that does not exist, so the picture file can not be created.
  // ReadPackage throws, and the subdirectory is not created either.
  board.TempDir = temp.File("no-such-dir/");
  EXPECT_THROW(ReadPackage(board, inputs.File("puzzle")), std::runtime_error);
  EXPECT_TRUE(temp.Entries().empty());
}

}  // namespace
}  // namespace tessora
