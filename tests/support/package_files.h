// Puzzle executables made in code: a trailer with every field set, the file laid out as
// program, music, picture and trailer, and the trailer read back from a file's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "package/trailer.h"

namespace tessora::test {

// The first bytes of each kind of part; the packer tells pictures and music by them, the
// player does not look at them.
inline const std::initializer_list<uint8_t> kElfHead = {0x7F, 'E', 'L', 'F'};
inline const std::initializer_list<uint8_t> kJpegHead = {0xFF, 0xD8, 0xFF, 0xE0};
inline const std::initializer_list<uint8_t> kBmpHead = {'B', 'M', 0x36, 0x10};
inline const std::initializer_list<uint8_t> kMidiHead = {'M', 'T', 'h', 'd', 0, 0, 0, 6};

// The trailer of an 854,224-byte puzzle: a 706,048-byte program, 33,807 bytes of music and a
// 113,825-byte JPEG picture, arranged at random, at full scale, with every option allowed.
// The text fields and the bytes after the size code hold leftovers, different in every byte.
PackageTrailer ExampleTrailer();
// The same trailer for parts of other lengths.
PackageTrailer TrailerFor(size_t pictureBytes, size_t musicBytes);

// program, music, picture and the serialized trailer, one after the other.
std::vector<uint8_t> AssemblePackage(const std::vector<uint8_t>& program,
                                     const std::vector<uint8_t>& music,
                                     const std::vector<uint8_t>& picture,
                                     const PackageTrailer& trailer);

// The trailer in the last bytes of file; throws std::length_error when file is shorter.
PackageTrailer TrailerAtEnd(const std::vector<uint8_t>& file);

}  // namespace tessora::test
