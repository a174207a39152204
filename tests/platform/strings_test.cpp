#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"

namespace tessora {
namespace {

TEST(Text, IsTheStringWithItsArgumentsPutIn) {
  struct Case {
    const char* name;
    std::string got, want;
  } cases[] = {
      {"no arguments", Text(str::kElapsed), "Elapsed time: %s"},
      {"one argument", Text(str::kElapsed, {"01:02:03"}), "Elapsed time: 01:02:03"},
      {"three arguments", Text(str::kPuzzleSize, {"4", "6", "24"}), "4 x 6 (24 pieces)"},
      {"unknown id", Text(-1, {"x"}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

}  // namespace
}  // namespace tessora
