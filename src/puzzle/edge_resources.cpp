/*
 * Decodes every edge mask and bevel bitmap resource into an EdgeStrip on the first lookup, then
 * serves them by resource id from one static map that is never changed.
 */
#include "puzzle/edge_resources.h"

#include <map>
#include <stdexcept>
#include <string>

#include "platform/bmp_reader.h"
#include "platform/resources.h"

namespace tessora {

namespace {

EdgeStrip Decode(int id) {
  std::span<const uint8_t> bytes = FindResource(ResourceType::Bitmap, id);
  std::optional<IndexedBitmap> bmp = ReadBmpIndexed(bytes);
  if (!bmp) throw std::runtime_error("Edge bitmap " + std::to_string(id) + " is missing.");
  return EdgeStrip{bmp->Width, bmp->Height, std::move(bmp->Indices)};
}

std::map<int, EdgeStrip> DecodeAll() {
  std::map<int, EdgeStrip> all;
  // Four size classes of eight edges, each a mask and its bevel, give 64 strips; for class 1 the
  // masks are 151..158 and the bevels 251..258.
  for (int s = 1; s <= 4; ++s)
    for (int k = 1; k <= 8; ++k) {
      const int id = EdgeMaskBase(s) + k;
      all.emplace(id, Decode(id));
      all.emplace(id + kBevelOffset, Decode(id + kBevelOffset));
    }
  return all;
}

}  // namespace

const EdgeStrip& EdgeResource(int id) {
  // The drawings are part of the program and never change: decode them all once.
  static const std::map<int, EdgeStrip> all = DecodeAll();
  auto it = all.find(id);
  if (it == all.end()) throw std::runtime_error("No edge bitmap " + std::to_string(id) + ".");
  return it->second;
}

}  // namespace tessora
