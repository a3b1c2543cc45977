// A plain HTTP/1.1 server on 127.0.0.1 in a child process of its own, so
// that its memory and time are never counted as the client's. It answers a
// GET of "/<name>" with the file of that name in its folder (sendfile), and
// takes a POST or PUT to "/upload" of any length, dropping the bytes and
// answering their count. Connections are kept alive; nothing else is served.
#pragma once

#include <string>
#include <sys/types.h>

class LoopbackFileServer {
 public:
  // Forks at once: make it before the process starts any thread.
  explicit LoopbackFileServer(std::string folder);
  ~LoopbackFileServer();
  LoopbackFileServer(const LoopbackFileServer&) = delete;
  LoopbackFileServer& operator=(const LoopbackFileServer&) = delete;

  std::string url(const std::string& path) const;

 private:
  pid_t child_ = -1;
  int port_ = 0;
};
