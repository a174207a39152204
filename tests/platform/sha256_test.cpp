/*
 * Checks Sha256 against published test vectors. It also checks that feeding a message in pieces,
 * through Update and then Finish, gives the same digest as Sha256Of over the whole message.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessora {
namespace {

// A view over the string's own bytes, valid only while that string lives; the substr temporaries
// passed below last until Update returns.
std::span<const uint8_t> BytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Sha256, KnownVectors) {
  struct Case {
    const char* name;
    std::string message;
    const char* digest;
  } cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {"a million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HexDigest(Sha256Of(BytesOf(c.message))), c.digest);
  }
}

TEST(Sha256, PiecesOfAnyLengthGiveTheDigestOfTheWhole) {
  std::string message;
  for (int i = 0; i < 1000; ++i)
    message.push_back(char(i * 37 + i / 7));
  const Sha256Digest whole = Sha256Of(BytesOf(message));
  // Lengths around the 64-byte block and the 56-byte length boundary.
  for (size_t piece : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 127u, 999u}) {
    SCOPED_TRACE(piece);
    Sha256 hash;
    // The last piece may be shorter: with pieces of 7, 1000 bytes give 142 full pieces and one of
    // 6.
    for (size_t at = 0; at < message.size(); at += piece)
      hash.Update(BytesOf(message.substr(at, piece)));
    EXPECT_EQ(hash.Finish(), whole);
  }
  // Messages that end at every place in a block.
  for (size_t n = 50; n < 70; ++n) {
    SCOPED_TRACE(n);
    Sha256 hash;
    // Two uneven halves: for n = 57, first 28 bytes and then 29, so the message ends at each place
    // from 50 to 69 bytes into a block.
    hash.Update(BytesOf(message.substr(0, n / 2)));
    hash.Update(BytesOf(message.substr(n / 2, n - n / 2)));
    EXPECT_EQ(hash.Finish(), Sha256Of(BytesOf(message.substr(0, n))));
  }
}

}  // namespace
}  // namespace tessora
