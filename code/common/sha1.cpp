#include "common/sha1.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "common/BytePacking.h"
#include "common/ByteReader.h"

namespace quendal {
namespace {

using State = std::array<uint32_t, 5>;

constexpr State kInitialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
constexpr size_t kWordSize = 4;
constexpr size_t kBlockSize = 64;
constexpr size_t kBlockWords = kBlockSize / kWordSize;
constexpr size_t kRounds = 80;
constexpr size_t kRoundsPerStage = 20;
constexpr unsigned char kEndOfMessage = 0x80;
constexpr size_t kLengthSize = 8;

// The round's logical function plus its constant.
uint32_t Mix(size_t round, uint32_t b, uint32_t c, uint32_t d) {
  switch (round / kRoundsPerStage) {
    case 0:
      return ((b & c) | (~b & d)) + 0x5A827999;
    case 1:
      return (b ^ c ^ d) + 0x6ED9EBA1;
    case 2:
      return ((b & c) | (b & d) | (c & d)) + 0x8F1BBCDC;
    default:
      return (b ^ c ^ d) + 0xCA62C1D6;
  }
}

void innerHash(State& state, ByteView block) {
  std::array<uint32_t, kRounds> w;
  for (size_t t = 0; t < kBlockWords; ++t) {
    w[t] = static_cast<uint32_t>(BigEndianValue(block.subspan(t * kWordSize, kWordSize)));
  }
  auto [a, b, c, d, e] = state;
  for (size_t t = 0; t < kRounds; ++t) {
    if (t >= kBlockWords) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    const uint32_t next = std::rotl(a, 5) + Mix(t, b, c, d) + e + w[t];
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = next;
  }
  state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d, state[4] + e};
}

// Hashes the whole blocks of `bytes` and returns what is left over.
ByteView HashBlocks(State& state, ByteView bytes) {
  for (; bytes.size() >= kBlockSize; bytes = bytes.subspan(kBlockSize)) {
    innerHash(state, bytes.first(kBlockSize));
  }
  return bytes;
}

}  // namespace

void calc_sha1(const void* data, size_t length, unsigned char* digest) {
  State state = kInitialState;
  const ByteView rest = HashBlocks(state, {static_cast<const unsigned char*>(data), length});

  std::array<unsigned char, 2 * kBlockSize> padded = {};
  *std::ranges::copy(rest, padded.begin()).out = kEndOfMessage;
  const size_t blocks = rest.size() + 1 + kLengthSize <= kBlockSize ? 1 : 2;
  const auto tail = std::span(padded).first(blocks * kBlockSize);
  StoreBigEndian(uint64_t{length} * 8, tail.last(kLengthSize));
  HashBlocks(state, tail);

  for (size_t i = 0; i < state.size(); ++i) {
    StoreBigEndian(state[i], {digest + i * kWordSize, kWordSize});
  }
}

std::string GetSHA1String(std::string_view text) {
  std::array<unsigned char, kSha1Size> digest;
  calc_sha1(text.data(), text.size(), digest.data());
  return Blob2HexStr(digest);
}

}  // namespace quendal
