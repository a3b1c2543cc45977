#include "platform/foundation/UUID.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace ns {

UUID::UUID() {
  std::size_t filled = 0;
  while (filled < bytes_.size()) {
    ssize_t n = getrandom(bytes_.data() + filled, bytes_.size() - filled, 0);
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // No kernel source: the C++ device still gives unpredictable bits.
      std::random_device device;
      for (; filled < bytes_.size(); ++filled) bytes_[filled] = static_cast<std::uint8_t>(device());
    }
  }
  bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);  // version 4
  bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

std::string UUID::UUIDString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes_[i] >> 4];
    out += kHex[bytes_[i] & 0xF];
  }
  return out;
}

}  // namespace ns
