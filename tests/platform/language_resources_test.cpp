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

// Every language has a greeting picture of its own words, of the English one's size; what has
// no words is the same in every language; a language we do not have falls back to English.
TEST(LanguageResources, TheGreetingIsDrawnForEachLanguageTheRestIsShared) {
  const std::vector<uint8_t> englishGreeting =
      Bytes(FindResource(ResourceType::Image, res::kGreetingJpeg));
  const std::vector<uint8_t> englishInPlay =
      Bytes(FindResource(ResourceType::Image, res::kInPlayJpeg));
  ASSERT_FALSE(englishGreeting.empty());
  const std::optional<Image24> english = ReadJpeg(englishGreeting);
  ASSERT_TRUE(english);
  std::vector<std::vector<uint8_t>> seen{englishGreeting};
  for (std::string_view code : Languages()) {
    if (code == "en") continue;
    SCOPED_TRACE(std::string(code));
    ASSERT_TRUE(SetLanguage(code));
    const std::vector<uint8_t> greeting =
        Bytes(FindResource(ResourceType::Image, res::kGreetingJpeg));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), greeting), 0) << "not a picture of its own";
    seen.push_back(greeting);
    const std::optional<Image24> picture = ReadJpeg(greeting);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), english->Width());
    EXPECT_EQ(picture->Height(), english->Height());
    EXPECT_EQ(Bytes(FindResource(ResourceType::Image, res::kInPlayJpeg)), englishInPlay);
  }
  EXPECT_FALSE(SetLanguage("xx"));
  EXPECT_EQ(Bytes(FindResource(ResourceType::Image, res::kGreetingJpeg)), englishGreeting);
  SetLanguage("en");
  EXPECT_EQ(Bytes(FindResource(ResourceType::Image, res::kGreetingJpeg)), englishGreeting);
}

}  // namespace
}  // namespace tessora
