/*
 * Binds a TCP socket to a loopback port picked by the system, reads the port back, and holds the
 * descriptor until destruction.
 */
#include "tests/support/RefusedPort.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace corvane::test {

RefusedPort::RefusedPort() {
  // No address reuse: with it, a server that asks for reuse could share the port.
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) throw std::runtime_error(std::string("RefusedPort: no socket: ") + std::strerror(errno));
  // The zeroed address leaves sin_port at 0, which asks for a free port.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Kept before close, which may change errno. A throwing constructor runs no destructor, so the
    // socket is closed here.
    const int error = errno;
    ::close(socket_);
    throw std::runtime_error(std::string("RefusedPort: cannot bind a loopback port: ") + std::strerror(error));
  }
  port_ = ntohs(address.sin_port);
}

RefusedPort::~RefusedPort() { ::close(socket_); }

}  // namespace corvane::test
