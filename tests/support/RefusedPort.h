// A loopback port where every connection is refused, for as long as the
// object lives. The socket stays bound but never listens: the system answers
// each connection with a reset, and no server of a suite running beside this
// one can be given the port meanwhile (a port closed after a look at it can).
#pragma once

namespace corvane::test {

class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;

  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace corvane::test
