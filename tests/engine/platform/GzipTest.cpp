/*
 * Checks gzip decoding against a fixed stream made elsewhere, against what Gzip itself produces,
 * and against damaged, cut, joined and oversized input. A failed decode has to return false, leave
 * the output empty and, where a message is asked for, fill it in. Several tests therefore put
 * stale bytes in the output first or reuse one that an earlier decode filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Gzip.h"

namespace {

using namespace engine;

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// "hello, world\n" as made by another gzip implementation (mtime 0).
const Bytes kHelloGz = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0xd7, 0x51,
                        0x28, 0xcf, 0x2f, 0xca, 0x49, 0xe1, 0x02, 0x00, 0x53, 0x74, 0x24, 0xf4, 0x0d, 0x00, 0x00, 0x00};

TEST(Gunzip, DecodesAStreamFromAnotherEncoder) {
  Bytes out;
  std::string error;
  ASSERT_TRUE(Gunzip(kHelloGz, out, &error)) << error;
  EXPECT_EQ(out, ToBytes("hello, world\n"));
}

TEST(Gunzip, EmptyInputIsAnEmptyStream) {
  Bytes out = ToBytes("left over");
  EXPECT_TRUE(Gunzip(Bytes{}, out));
  EXPECT_TRUE(out.empty());
}

TEST(Gunzip, RoundTripsWhatGzipMakes) {
  Bytes allBytes(256 * 64);
  // Since 7 is odd, i * 7 modulo 256 goes through each byte value once per 256 steps, so the 16384
  // bytes hold every value 64 times.
  for (std::size_t i = 0; i < allBytes.size(); ++i) allBytes[i] = static_cast<std::uint8_t>(i * 7);
  Bytes noisy(300'000);  // spans several inflate output chunks
  std::uint32_t x = 12345;
  // A generator with a fixed seed gives the same noise on each run. The unsigned product wraps by
  // definition, and the shift keeps its top eight bits.
  for (auto& b : noisy) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  const std::vector<Bytes> cases = {{}, ToBytes("x"), ToBytes("{\"A\":3}"), allBytes, noisy, Bytes(5'000'000, 0)};
  for (const Bytes& original : cases) {
    // In zlib's numbering -1 is the default level, 0 stores without compressing and 9 compresses
    // hardest.
    for (int level : {-1, 0, 9}) {
      Bytes out;
      std::string error;
      ASSERT_TRUE(Gunzip(Gzip(original, level), out, &error))
          << "size " << original.size() << " level " << level << ": " << error;
      EXPECT_EQ(out, original) << "size " << original.size() << " level " << level;
    }
  }
}

TEST(Gunzip, EveryTruncationFails) {
  const Bytes whole = Gzip(ToBytes(std::string(2000, 'a') + "tail"));
  // Starts at 1 because a prefix of no bytes is an empty stream, which is valid.
  for (std::size_t n = 1; n < whole.size(); ++n) {
    Bytes out = ToBytes("stale");
    std::string error;
    EXPECT_FALSE(Gunzip(std::span(whole.data(), n), out, &error)) << "prefix of " << n << " bytes";
    EXPECT_TRUE(out.empty()) << n;
    EXPECT_FALSE(error.empty()) << n;
  }
}

TEST(Gunzip, CorruptStreamsFail) {
  struct Case {
    const char* name;
    std::size_t offset;
    std::uint8_t flip;
  };
  const Bytes good = kHelloGz;
  const std::size_t n = good.size();
  // The stream ends with a four-byte checksum and a four-byte length, hence n - 8 and n - 4.
  // Flipping the lowest bit of the length turns 13 into 12, so the text inflates properly and only
  // the final comparison can fail.
  const Case cases[] = {
      {"magic", 0, 0xff}, {"method", 2, 0x01}, {"deflate data", 12, 0x5a}, {"crc", n - 8, 0x01}, {"length", n - 4, 0x01},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    bad[c.offset] ^= c.flip;
    Bytes out;
    std::string error;
    EXPECT_FALSE(Gunzip(bad, out, &error)) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  Bytes out;
  EXPECT_FALSE(Gunzip(ToBytes("plain text, never compressed"), out));
  EXPECT_FALSE(Gunzip(ToBytes("\x1f\x8b"), out));
}

TEST(Gunzip, ConcatenatedMembersJoinAndTrailingGarbageFails) {
  Bytes two = Gzip(ToBytes("first "));
  const Bytes second = Gzip(ToBytes("second"));
  // The gzip format lets whole members follow one another, and their contents decode as one text.
  two.insert(two.end(), second.begin(), second.end());
  Bytes out;
  ASSERT_TRUE(Gunzip(two, out));
  EXPECT_EQ(out, ToBytes("first second"));

  Bytes trailing = kHelloGz;
  for (char c : std::string("junk")) trailing.push_back(static_cast<std::uint8_t>(c));
  EXPECT_FALSE(Gunzip(trailing, out));
  EXPECT_TRUE(out.empty());
}

TEST(Gunzip, RefusesOutputBeyondTheLimit) {
  const Bytes bomb = Gzip(Bytes(10'000'000, 0));  // about 10 KB that inflate to 10 MB
  ASSERT_LT(bomb.size(), 100'000u);
  Bytes out;
  std::string error;
  EXPECT_FALSE(Gunzip(bomb, out, &error, 1'000'000));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(error.find("limit"), std::string::npos) << error;

  // Exactly at the limit is fine.
  EXPECT_TRUE(Gunzip(bomb, out, &error, 10'000'000)) << error;
  EXPECT_EQ(out.size(), 10'000'000u);
  // One byte under the real size is refused, and the error pointer may be null.
  EXPECT_FALSE(Gunzip(bomb, out, nullptr, 9'999'999));
}

}  // namespace
