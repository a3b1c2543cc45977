/*
 * Checks the MD5, SHA-1 and SHA-256 functions against published results, then checks that the raw,
 * hex, byte and text forms agree with one another. The table test fixes the correct values, and
 * the later tests build on it by comparing one form with another.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/security/Digest.h"

namespace {

// One input with its expected digests in lower-case hex. A null pointer means that no value is
// listed for that algorithm.
struct Vector {
  std::string input;
  const char* md5;     // RFC 1321, appendix A.5
  const char* sha1;    // FIPS 180 examples
  const char* sha256;
};

// A million bytes are exactly 15625 blocks of 64, so the padding needs a block of its own.
const std::string kMillionA(1000000, 'a');
// At 80 bytes the input fills one 64-byte block and leaves 16 bytes for the next.
const std::string kDigits80 =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";

TEST(Digest, MatchesPublishedVectors) {
  const Vector vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"a", "0cc175b9c0f1b6a831c399e269772661", nullptr, nullptr},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr, nullptr},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", nullptr, nullptr},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f", nullptr, nullptr},
      {kDigits80, "57edf4a22be3c955ac49da2e2107b67a", nullptr, nullptr},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", nullptr,
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {kMillionA, nullptr, "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& v : vectors) {
    // Cut to 40 characters so that a failure on the million letters does not flood the output.
    SCOPED_TRACE(v.input.substr(0, 40));
    if (v.md5) {
      EXPECT_EQ(sec::md5Hex(v.input), v.md5);
    }
    if (v.sha1) {
      EXPECT_EQ(sec::sha1Hex(v.input), v.sha1);
    }
    if (v.sha256) {
      EXPECT_EQ(sec::sha256Hex(v.input), v.sha256);
    }
  }
}

TEST(Digest, RawBytesAgreeWithHexAndTextForms) {
  const ns::Data bytes{'a', 'b', 'c'};
  const ns::Data raw = sec::sha1(bytes);
  ASSERT_EQ(raw.size(), 20u);
  // The first and last byte of the "abc" digest in the table above, a9993e...d0d89d.
  EXPECT_EQ(raw.front(), 0xa9);
  EXPECT_EQ(raw.back(), 0x9d);
  EXPECT_EQ(sec::hexString(raw), sec::sha1Hex(bytes));
  EXPECT_EQ(sec::md5(bytes), sec::md5(std::string("abc")));
  EXPECT_EQ(sec::md5(bytes).size(), 16u);
  EXPECT_EQ(sec::sha256(bytes).size(), 32u);
  // Bytes that are not text (NUL, high bit) are digested as they are.
  const ns::Data binary{0x00, 0xff, 0x80, 0x00};
  // The length is given because a view made from the bare literal would end at its first NUL and
  // be empty. The next check would notice such a cut.
  EXPECT_EQ(sec::md5Hex(binary), sec::md5Hex(std::string_view("\x00\xff\x80\x00", 4)));
  EXPECT_NE(sec::md5Hex(binary), sec::md5Hex(""));
}

TEST(Digest, HexStringIsLowerCaseTwoDigitsPerByte) {
  // 0x0f has to become "0f": dropping the leading zero would make the text ambiguous.
  EXPECT_EQ(sec::hexString(ns::Data{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
  EXPECT_EQ(sec::hexString(ns::Data{}), "");
}

}  // namespace
