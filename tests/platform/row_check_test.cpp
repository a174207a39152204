#include <gtest/gtest.h>

#include <functional>

#include "platform/image24.h"
#include "platform/mono_bitmap.h"
#include "platform/surface.h"

namespace tessora {
namespace {

#ifndef NDEBUG
// Reading a row outside a picture stops a debug or sanitizer build at once instead of reading
// whatever memory lies there.
TEST(RowAccessDeathTest, ARowOutsideThePictureStopsTheProgram) {
  Surface surface(5, 3);
  Image24 image(5, 3);
  MonoBitmap bits(5, 3, true);
  struct Case {
    const char* name;
    std::function<const void*(int32_t)> row;
  } cases[] = {
      {"surface", [&](int32_t y) { return static_cast<const void*>(surface.Row(y)); }},
      {"picture", [&](int32_t y) { return static_cast<const void*>(image.Row(y)); }},
      {"bitmap", [&](int32_t y) { return static_cast<const void*>(bits.Row(y)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.row(0), nullptr);
    EXPECT_NE(c.row(2), nullptr);
    EXPECT_DEATH(c.row(3), "");
    EXPECT_DEATH(c.row(-1), "");
  }
}
#endif

}  // namespace
}  // namespace tessora
