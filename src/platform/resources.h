// Resources carried inside the executable, found by type, numeric id and language. The table is
// generated at build time from res/resources.txt.
#pragma once

#include <cstdint>
#include <span>

namespace tessora {

enum class ResourceType : int { RcData = 0, Bitmap = 1, Image = 2 };

struct ResourceEntry {
  ResourceType type;
  int id;
  const uint8_t* data;
  size_t size;
  const char* language;  // null for every language; else a translation's code ("de")
};

// Empty span when there is no such resource. A resource drawn for the language in use (a picture
// with words) comes before the one for every language.
std::span<const uint8_t> FindResource(ResourceType type, int id);

// Ids of resources that are not fixed by the game's file formats.
namespace res {
inline constexpr int kPopWav = 1;
inline constexpr int kDropWav = 2;
inline constexpr int kPushWav = 3;
inline constexpr int kSolvedWav = 4;
inline constexpr int kGreetingJpeg = 10;
inline constexpr int kInPlayJpeg = 11;
inline constexpr int kIconPng = 12;
// The icon drawn on its own at 16, 32, 48 and 64 pixels.
inline constexpr int kSmallIconPngs[] = {13, 14, 15, 16};
}  // namespace res

}  // namespace tessora
