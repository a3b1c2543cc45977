#include "platform/security/Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace sec {

namespace {

ns::Data digest(const EVP_MD* md, const void* bytes, std::size_t size) {
  ns::Data out(static_cast<std::size_t>(EVP_MD_get_size(md)));
  unsigned int written = 0;
  // Fails only when the library cannot allocate or the algorithm is missing:
  // an empty answer there would pass for a real digest, so throw instead.
  if (EVP_Digest(bytes, size, out.data(), &written, md, nullptr) != 1 || written != out.size())
    throw std::runtime_error("message digest failed");
  return out;
}

ByteView view(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

ns::Data md5(ByteView bytes) { return digest(EVP_md5(), bytes.data(), bytes.size()); }
ns::Data md5(std::string_view text) { return md5(view(text)); }
std::string md5Hex(ByteView bytes) { return hexString(md5(bytes)); }
std::string md5Hex(std::string_view text) { return hexString(md5(text)); }

ns::Data sha1(ByteView bytes) { return digest(EVP_sha1(), bytes.data(), bytes.size()); }
ns::Data sha1(std::string_view text) { return sha1(view(text)); }
std::string sha1Hex(ByteView bytes) { return hexString(sha1(bytes)); }
std::string sha1Hex(std::string_view text) { return hexString(sha1(text)); }

ns::Data sha256(ByteView bytes) { return digest(EVP_sha256(), bytes.data(), bytes.size()); }
ns::Data sha256(std::string_view text) { return sha256(view(text)); }
std::string sha256Hex(ByteView bytes) { return hexString(sha256(bytes)); }
std::string sha256Hex(std::string_view text) { return hexString(sha256(text)); }

std::string hexString(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

}  // namespace sec
