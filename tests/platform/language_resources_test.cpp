#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/image24.h"
#include "platform/jpeg_reader.h"
#include "platform/resources.h"
#include "platform/strings.h"

namespace tessora {
namespace {

std::vector<uint8_t> Bytes(std::span<const uint8_t> s) {
  return {s.begin(), s.end()};
}

// Every picture with words in it (the greeting, and the game scene with its status bar) is drawn
// for each language, of the English one's size; what has no words (the icon) is the same in
// every language; a language we do not have falls back to English.
TEST(LanguageResources, ThePicturesWithWordsAreDrawnForEachLanguageTheRestIsShared) {
  struct Case {
    const char* name;
    int id;
    bool words;
  };
  for (const Case& c :
       {Case{"greeting", res::kGreetingJpeg, true}, Case{"game scene", res::kInPlayJpeg, true},
        Case{"icon", res::kIconPng, false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SetLanguage("en"));
    const std::vector<uint8_t> englishBytes = Bytes(FindResource(ResourceType::Image, c.id));
    ASSERT_FALSE(englishBytes.empty());
    const std::optional<Image24> english =
        c.words ? ReadJpeg(englishBytes) : std::optional<Image24>();
    ASSERT_TRUE(english || !c.words);
    std::vector<std::vector<uint8_t>> seen{englishBytes};
    for (std::string_view code : Languages()) {
      if (code == "en") continue;
      SCOPED_TRACE(std::string(code));
      ASSERT_TRUE(SetLanguage(code));
      const std::vector<uint8_t> bytes = Bytes(FindResource(ResourceType::Image, c.id));
      if (!c.words) {
        EXPECT_EQ(bytes, englishBytes);
        continue;
      }
      EXPECT_EQ(std::count(seen.begin(), seen.end(), bytes), 0) << "not a picture of its own";
      seen.push_back(bytes);
      const std::optional<Image24> picture = ReadJpeg(bytes);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->Width(), english->Width());
      EXPECT_EQ(picture->Height(), english->Height());
    }
    EXPECT_FALSE(SetLanguage("xx"));
    EXPECT_EQ(Bytes(FindResource(ResourceType::Image, c.id)), englishBytes);
  }
  SetLanguage("en");
}

}  // namespace
}  // namespace tessora
