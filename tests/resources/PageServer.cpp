#include "tests/resources/PageServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace corvane::test {

void onCrossOrigin(TestServer& server, std::string resource, std::string method, Handler handler) {
  server.on(std::move(resource), std::move(method),
            [handler = std::move(handler)](const ServerRequest& request, ServerResponse& response) {
              if (request.httpMethod == "OPTIONS") {
                response.status = 204;
              } else {
                handler(request, response);
              }
              response.setHeader("Access-Control-Allow-Origin", "*");
              response.setHeader("Access-Control-Allow-Methods", "POST");
              response.setHeader("Access-Control-Allow-Headers", "Content-Type, X-Request-MAC");
              response.setHeader("Access-Control-Allow-Private-Network", "true");
            });
}

int closedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind a loopback port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

}  // namespace corvane::test
