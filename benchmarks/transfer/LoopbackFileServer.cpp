#include "benchmarks/transfer/LoopbackFileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace {

bool sendAllBytes(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::send(fd, s.data(), s.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string headerValue(std::string_view head, std::string_view name) {
  std::size_t at = 0;
  while ((at = head.find("\r\n", at)) != std::string_view::npos) {
    at += 2;
    std::string_view line = head.substr(at, head.find("\r\n", at) - at);
    if (line.size() <= name.size() || line[name.size()] != ':') continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (!same) continue;
    std::string_view v = line.substr(name.size() + 1);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return std::string(v);
  }
  return {};
}

std::string statusLine(int status, const char* reason, long long length) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " + std::to_string(length) +
         "\r\nContent-Type: application/octet-stream\r\n\r\n";
}

void serveConnection(int fd, const std::string& folder) {
  std::vector<char> buffer(1 << 20);
  std::string pending;
  for (;;) {
    std::size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || pending.size() > 65536) {
        ::close(fd);
        return;
      }
      pending.append(buffer.data(), static_cast<std::size_t>(n));
    }
    const std::string head = pending.substr(0, end);
    pending.erase(0, end + 4);
    const std::size_t sp1 = head.find(' ');
    const std::size_t sp2 = head.find(' ', sp1 + 1);
    const std::string method = head.substr(0, sp1);
    const std::string target = sp1 == std::string::npos ? "" : head.substr(sp1 + 1, sp2 - sp1 - 1);
    bool ok = true;
    if ((method == "POST" || method == "PUT") && target == "/upload") {
      const std::string lengthText = headerValue(head, "Content-Length");
      if (lengthText.empty()) {
        ok = sendAllBytes(fd, statusLine(411, "Length Required", 0));
      } else {
        if (!headerValue(head, "Expect").empty()) ok = sendAllBytes(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        long long left = std::atoll(lengthText.c_str());
        const long long total = left;
        const auto fromPending = std::min<long long>(left, static_cast<long long>(pending.size()));
        pending.erase(0, static_cast<std::size_t>(fromPending));
        left -= fromPending;
        while (ok && left > 0) {
          ssize_t n = ::recv(fd, buffer.data(), static_cast<std::size_t>(std::min<long long>(left, buffer.size())), 0);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) ok = false;
          else left -= n;
        }
        const std::string body = std::to_string(total);
        ok = ok && sendAllBytes(fd, statusLine(200, "OK", static_cast<long long>(body.size())) + body);
      }
    } else if (method == "GET" && target.size() > 1 && target.find('/', 1) == std::string::npos &&
               target.find("..") == std::string::npos) {
      const int file = ::open((folder + target).c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st {};
      if (file < 0 || ::fstat(file, &st) != 0) {
        ok = sendAllBytes(fd, statusLine(404, "Not Found", 0));
      } else {
        ok = sendAllBytes(fd, statusLine(200, "OK", st.st_size));
        off_t offset = 0;
        while (ok && offset < st.st_size) {
          ssize_t n = ::sendfile(fd, file, &offset, static_cast<std::size_t>(st.st_size - offset));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) ok = false;
        }
      }
      if (file >= 0) ::close(file);
    } else {
      ok = sendAllBytes(fd, statusLine(404, "Not Found", 0));
    }
    if (!ok) {
      ::close(fd);
      return;
    }
  }
}

[[noreturn]] void serve(int listener, const std::string& folder) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  for (;;) {
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      std::_Exit(1);
    }
    std::thread(serveConnection, fd, folder).detach();
  }
}

}  // namespace

LoopbackFileServer::LoopbackFileServer(std::string folder) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("the loopback server cannot listen");
  port_ = ntohs(addr.sin_port);
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("the loopback server cannot start");
  if (child_ == 0) serve(listener, folder);
  ::close(listener);
}

LoopbackFileServer::~LoopbackFileServer() {
  if (child_ > 0) {
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
  }
}

std::string LoopbackFileServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}
