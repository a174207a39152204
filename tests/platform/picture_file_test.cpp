/*
 * Checks that LoadPictureFile and PictureFileSize read BMP and JPEG files from disk, and that the
 * kind chosen by the caller's flag, not the bytes, decides how a file is read. The fixture makes a
 * private temporary directory in SetUp. Write puts each test's file there and records its path,
 * and TearDown deletes the recorded files and then the directory. Every test uses one small
 * picture, built once by Picture(), for its files.
 */
#include "platform/picture_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system.h"
#include "support/bmp_fixtures.h"
#include "support/jpeg_fixtures.h"

namespace tessora {
namespace {

class PictureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<std::string> dir = MakePrivateTempDir();
    ASSERT_TRUE(dir.has_value());
    dir_ = *dir;
  }
  void TearDown() override {
    for (const std::string& f : files_)
      DeleteFileQuietly(f);
    RemoveDirIfEmpty(dir_);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = JoinPath(dir_, name);
    WriteFileBytes(path, bytes.data(), bytes.size());
    // Recording the path lets TearDown delete the file even when an assertion ends the test early;
    // a file the test already deleted is deleted again quietly.
    files_.push_back(path);
    return path;
  }

  std::string dir_;
  std::vector<std::string> files_;
};

// Built on the first call and shared by every test: seven pixels wide and three rows high, each
// digit of the text choosing one of the four colours.
const test::IndexedPicture& Picture() {
  static const test::IndexedPicture p = test::PictureFromText(
      {"0000111", "0000111", "2222333"}, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  return p;
}

TEST_F(PictureFile, LoadsBmpAndJpegByTheGivenKind) {
  const std::vector<uint8_t> bmp = test::EncodeBmp(Picture(), {.bitsPerPixel = 8});
  const std::vector<uint8_t> jpeg = test::EncodeJpeg(Picture().ToImage(), test::JpegKind::Baseline);
  const std::string bmpPath = Write("p.bmp", bmp);
  const std::string jpegPath = Write("p.jpg", jpeg);

  std::optional<Image24> fromBmp = LoadPictureFile(bmpPath, true);
  ASSERT_TRUE(fromBmp.has_value());
  // BMP keeps pixels exactly, so the whole picture must match; the JPEG below is lossy, so only
  // its size is checked.
  EXPECT_TRUE(*fromBmp == Picture().ToImage());

  std::optional<Image24> fromJpeg = LoadPictureFile(jpegPath, false);
  ASSERT_TRUE(fromJpeg.has_value());
  EXPECT_EQ(fromJpeg->Width(), 7);
  EXPECT_EQ(fromJpeg->Height(), 3);

  // The kind comes from the caller, not from the contents.
  EXPECT_FALSE(LoadPictureFile(bmpPath, false).has_value());
  EXPECT_FALSE(LoadPictureFile(jpegPath, true).has_value());
}

TEST_F(PictureFile, SizeFromTheHeadersIsTheDecodedSize) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool bmp;
  };
  const Image24 picture = Picture().ToImage();
  const Case cases[] = {
      {"bmp 8 bits", test::EncodeBmp(Picture(), {.bitsPerPixel = 8}), true},
      {"bmp 24 bits top-down", test::EncodeBmp(Picture(), {.topDown = true}), true},
      {"jpeg baseline", test::EncodeJpeg(picture, test::JpegKind::Baseline), false},
      {"jpeg progressive", test::EncodeJpeg(picture, test::JpegKind::Progressive), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases of the same kind reuse one name, which is why each case deletes its file before the
    // next writes it.
    const std::string path = Write(std::string("s-") + (c.bmp ? "x.bmp" : "x.jpg"), c.bytes);
    const std::optional<Image24> decoded = LoadPictureFile(path, c.bmp);
    ASSERT_TRUE(decoded.has_value());
    const auto size = PictureFileSize(path, c.bmp);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->first, decoded->Width());
    EXPECT_EQ(size->second, decoded->Height());
    // Asked for the other kind, the same file gives no size, just as loading refuses it.
    EXPECT_FALSE(PictureFileSize(path, !c.bmp).has_value());
    DeleteFileQuietly(path);
  }
  // Cut off inside its headers, a file has no size.
  const std::vector<uint8_t> bmp = test::EncodeBmp(Picture(), {});
  // Twenty bytes end inside the BMP headers, before the size fields are complete.
  EXPECT_FALSE(PictureFileSize(Write("cut.bmp", {bmp.begin(), bmp.begin() + 20}), true));
  const std::vector<uint8_t> jpeg = test::EncodeJpeg(picture, test::JpegKind::Baseline);
  EXPECT_FALSE(PictureFileSize(Write("cut.jpg", {jpeg.begin(), jpeg.begin() + 30}), false));
  EXPECT_FALSE(PictureFileSize(JoinPath(dir_, "missing.bmp"), true));
}

TEST_F(PictureFile, MissingOrEmptyFileIsAFailure) {
  EXPECT_FALSE(LoadPictureFile(JoinPath(dir_, "missing.bmp"), true).has_value());
  EXPECT_FALSE(LoadPictureFile(JoinPath(dir_, "missing.jpg"), false).has_value());
  const std::string empty = Write("empty.bmp", {});
  EXPECT_FALSE(LoadPictureFile(empty, true).has_value());
  EXPECT_FALSE(LoadPictureFile(empty, false).has_value());
  // A path naming a directory fails like a missing file.
  EXPECT_FALSE(LoadPictureFile(dir_, true).has_value());  // a directory
}

}  // namespace
}  // namespace tessora
