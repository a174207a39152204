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

// The pictures with words (the greeting, and the game in play with its status bar) are drawn
// for every language, each of the English one's size; a language we do not have falls back to
// English.
TEST(LanguageResources, EachPictureWithWordsIsDrawnForEachLanguage) {
  for (const int id : {res::kGreetingJpeg, res::kInPlayJpeg}) {
    SCOPED_TRACE(id);
    SetLanguage("en");
    const std::vector<uint8_t> englishBytes = Bytes(FindResource(ResourceType::Image, id));
    ASSERT_FALSE(englishBytes.empty());
    const std::optional<Image24> english = ReadJpeg(englishBytes);
    ASSERT_TRUE(english);
    std::vector<std::vector<uint8_t>> seen{englishBytes};
    for (std::string_view code : Languages()) {
      if (code == "en") continue;
      SCOPED_TRACE(std::string(code));
      ASSERT_TRUE(SetLanguage(code));
      const std::vector<uint8_t> bytes = Bytes(FindResource(ResourceType::Image, id));
      EXPECT_EQ(std::count(seen.begin(), seen.end(), bytes), 0) << "not a picture of its own";
      seen.push_back(bytes);
      const std::optional<Image24> picture = ReadJpeg(bytes);
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->Width(), english->Width());
      EXPECT_EQ(picture->Height(), english->Height());
    }
    EXPECT_FALSE(SetLanguage("xx"));
    EXPECT_EQ(Bytes(FindResource(ResourceType::Image, id)), englishBytes);
  }
  SetLanguage("en");
}

}  // namespace
}  // namespace tessora
