// A refused port must stay refused for the whole test: suites run side by
// side, and a server of another one given the port would get its requests.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/RefusedPort.h"

namespace corvane::test {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

TEST(RefusedPort, RefusesConnectionsAndNoServerCanTakeItsPort) {
  const RefusedPort refused;
  ASSERT_GT(refused.port(), 0);
  const sockaddr_in address = loopback(refused.port());

  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  const int connected = ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const int connectError = errno;
  EXPECT_NE(connected, 0);
  EXPECT_EQ(connectError, ECONNREFUSED);
  ::close(client);

  // A server asks for address reuse, as the local test server does; that
  // must not let it share the port.
  for (const int level : {SO_REUSEADDR, SO_REUSEPORT}) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    const int on = 1;
    ASSERT_EQ(::setsockopt(server, SOL_SOCKET, level, &on, sizeof(on)), 0);
    const int bound = ::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int bindError = errno;
    EXPECT_NE(bound, 0) << level;
    EXPECT_EQ(bindError, EADDRINUSE) << level;
    ::close(server);
  }
}

}  // namespace
}  // namespace corvane::test
