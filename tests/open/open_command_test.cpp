/*
 * Tests ParseOpenArguments and OpenUsage. Each case passes a list of argument strings and checks
 * the returned OpenArguments, whose Status says whether parsing succeeded, asked for help or
 * version, or refused the arguments with a Message. Accepted cases check the picture path, and
 * check that size, arrangement and rotation stay unset unless given. An option may be given as
 * "--opt value" or "--opt=value", and "--" ends the options so a name starting with '-' can still
 * be the picture.
 */
#include "open/open_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessora {
namespace {

TEST(ParseOpenArguments, ReadsThePictureAndTheOptions) {
  // Each row pairs arguments with the expected picture and the three option values; nullopt means
  // the option must come back unset.
  struct Case {
    std::vector<std::string> args;
    std::string picture;
    std::optional<int32_t> size;
    std::optional<int32_t> arrange;
    std::optional<bool> rotation;
  };
  // What is not given stays unset: the picture's defaults or a puzzle program's own options.
  const Case cases[] = {
      {{"a.jpg"}, "a.jpg", std::nullopt, std::nullopt, std::nullopt},
      {{"--size", "4", "a.jpg"}, "a.jpg", 4, std::nullopt, std::nullopt},
      {{"a.jpg", "--size=1", "--arrange", "3", "--rotation", "off"}, "a.jpg", 1, 3, false},
      {{"--arrange=1", "--rotation=on", "b.bmp"}, "b.bmp", std::nullopt, 1, true},
      {{"--", "-odd name.jpg"}, "-odd name.jpg", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // Failures are labelled by the first argument, which every row here has.
    SCOPED_TRACE(c.args.front());
    const OpenArguments a = ParseOpenArguments(c.args);
    ASSERT_EQ(a.Status, OpenStatus::Ok) << a.Message;
    EXPECT_EQ(a.PicturePath, c.picture);
    EXPECT_EQ(a.SizeIndex, c.size);
    EXPECT_EQ(a.ArrangeMode, c.arrange);
    EXPECT_EQ(a.RotationAllowed, c.rotation);
  }
}

TEST(ParseOpenArguments, RefusesBadArgumentsWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // Each expected message is matched as a substring, so a row may give only its start, as the
  // --size 0 and --arrange x rows do.
  const Case cases[] = {
      {{}, "no picture given"},
      {{"--size", "2"}, "no picture given"},
      {{"a.jpg", "b.jpg"}, "one picture only"},
      {{"a.jpg", "--size", "5"}, "--size must be 1, 2, 3 or 4, not '5'"},
      {{"a.jpg", "--size", "0"}, "--size"},
      {{"a.jpg", "--size"}, "--size needs a value"},
      {{"a.jpg", "--arrange", "x"}, "--arrange must be"},
      {{"a.jpg", "--rotation", "yes"}, "--rotation must be on or off"},
      {{"a.jpg", "--scale", "50"}, "unknown option '--scale'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    const OpenArguments a = ParseOpenArguments(c.args);
    EXPECT_EQ(a.Status, OpenStatus::BadUsage);
    EXPECT_NE(a.Message.find(c.mentions), std::string::npos) << a.Message;
  }
}

TEST(ParseOpenArguments, HelpAndVersionWin) {
  // Help is expected even though the earlier --size 9 is invalid, so --help wins over a bad value.
  EXPECT_EQ(ParseOpenArguments(std::vector<std::string>{"a.jpg", "--size", "9", "--help"}).Status,
            OpenStatus::Help);
  EXPECT_EQ(ParseOpenArguments(std::vector<std::string>{"--version"}).Status, OpenStatus::Version);
  const std::string usage = OpenUsage();
  // Every option the parser accepts must be named in the usage text.
  for (const char* option : {"--size", "--arrange", "--rotation", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace tessora
