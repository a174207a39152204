/*
 * Pins Random's draws: a fixed sequence from seed zero, the seed kept as given, reseeding that
 * repeats the draws, and draws that stay non-negative.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

namespace tessora {
namespace {

TEST(Random, SeededWithZeroGivesTheKnownDraws) {
  Random r;
  r.Seed(0);
  const int32_t expected[] = {0, 346, 13854878, 1621890440, 816282396};
  for (int32_t e : expected)
    EXPECT_EQ(r.Next(), e);
}

TEST(Random, SeedKeepsOnlyTheLow32BitsAndReseedingRepeats) {
  Random a, b;
  a.Seed(0xDEADBEEF);
  EXPECT_EQ(a.State(), 0xDEADBEEFu);
  int32_t first = a.Next();
  b.Seed(0xDEADBEEF);
  EXPECT_EQ(b.Next(), first);
  for (int i = 0; i < 1000; ++i) {
    int32_t v = a.Next();
    ASSERT_GE(v, 0);
  }
}

}  // namespace
}  // namespace tessora
