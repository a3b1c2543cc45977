/*
 * Turns bytes into Base64 text, broken into lines on request, and reads such text back. The
 * encoder takes three bytes at a time, then the one or two left over; the decoder gathers six-bit
 * values and settles the count of "=" after the last character.
 */
#include "platform/foundation/Base64.h"

#include <array>

namespace ns {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> makeReverse() {
  std::array<int, 256> table{};
  // 'A' has the value 0, so a zero-filled entry would read as a letter; -1 marks what is outside
  // the alphabet, "=" included.
  for (int& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr std::array<int, 256> kReverse = makeReverse();

}  // namespace

std::string base64EncodedString(const Data& data, unsigned options) {
  std::string plain;
  plain.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    plain += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], kAlphabet[v & 63]};
  }
  if (std::size_t left = data.size() - i; left > 0) {
    // A single byte 0x4D gives v = 0x4D0000, hence the indexes 19 and 16 and the text "TQ==".
    unsigned v = data[i] << 16;
    if (left == 2) v |= data[i + 1] << 8;
    plain += kAlphabet[v >> 18];
    plain += kAlphabet[(v >> 12) & 63];
    plain += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    plain += '=';
  }

  // With both length bits set, 64 wins.
  std::size_t lineLength = (options & Base64Encoding64CharacterLineLength)   ? 64
                           : (options & Base64Encoding76CharacterLineLength) ? 76
                                                                             : 0;
  if (lineLength == 0 || plain.size() <= lineLength) return plain;
  bool cr = options & Base64EncodingEndLineWithCarriageReturn;
  bool lf = options & Base64EncodingEndLineWithLineFeed;
  std::string lineEnd = cr == lf ? "\r\n" : (cr ? "\r" : "\n");
  std::string out;
  for (std::size_t at = 0; at < plain.size(); at += lineLength) {
    if (at > 0) out += lineEnd;
    out.append(plain, at, lineLength);
  }
  return out;
}

std::optional<Data> base64DecodedData(std::string_view text, unsigned options) {
  const bool lenient = options & Base64DecodingIgnoreUnknownCharacters;
  Data out;
  out.reserve(text.size() / 4 * 3);
  unsigned acc = 0;
  int bits = 0;
  std::size_t symbols = 0, padding = 0;
  for (char c : text) {
    int v = kReverse[static_cast<unsigned char>(c)];
    if (c == '=') {
      ++padding;
      continue;
    }
    if (v < 0) {
      if (lenient) continue;
      return std::nullopt;
    }
    if (padding > 0) return std::nullopt;  // data after the padding
    ++symbols;
    // High bits fall off the unsigned accumulator without harm, as fewer than 8 unread bits remain
    // after each step.
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  std::size_t rest = symbols % 4;
  // One leftover symbol carries six bits, too few for a byte.
  if (rest == 1 || padding > 2) return std::nullopt;
  std::size_t expectedPadding = rest == 0 ? 0 : 4 - rest;
  if (padding != expectedPadding && !(lenient && padding == 0)) return std::nullopt;
  return out;
}

}  // namespace ns
