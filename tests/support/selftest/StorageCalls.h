// Signed storage requests as the file service hands them out, split for
// httplib and sent: the download and upload selftests speak to the storage
// service through these.
#pragma once

#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"

namespace corvane::test {

// A signed storage request as the ticket hands it out, split for httplib.
struct StorageCall {
  std::string verb;
  int port = 0;
  std::string target;  // path and query
  httplib::Headers headers;
};

inline StorageCall storageCallOf(const ns::Value& authrequest) {
  StorageCall call;
  call.verb = authrequest[0].stringValue();
  const std::string url = authrequest[1].stringValue();
  const auto hostStart = url.find("://") + 3;
  const auto colon = url.find(':', hostStart);
  const auto slash = url.find('/', colon);
  call.port = std::stoi(url.substr(colon + 1, slash - colon - 1));
  call.target = url.substr(slash);
  for (std::size_t i = 2; i < authrequest.array().size(); ++i) {
    const std::string line = authrequest[i].stringValue();
    const auto at = line.find(": ");
    call.headers.emplace(line.substr(0, at), line.substr(at + 2));
  }
  return call;
}

inline httplib::Result sendStorageCall(const StorageCall& call, httplib::Headers extra = {}) {
  httplib::Client client("127.0.0.1", call.port);
  httplib::Headers headers = call.headers;
  headers.insert(extra.begin(), extra.end());
  if (call.verb == "HEAD") return client.Head(call.target, headers);
  return client.Get(call.target, headers);
}

// A PUT or POST of `body` (an upload's part or completion); the request's
// own "Content-Type" line, if any, gives the body's type.
inline httplib::Result sendStorageBody(const StorageCall& call, const std::string& body) {
  httplib::Client client("127.0.0.1", call.port);
  httplib::Headers headers = call.headers;
  std::string type = "application/octet-stream";
  if (auto it = headers.find("Content-Type"); it != headers.end()) {
    type = it->second;
    headers.erase(it);
  }
  if (call.verb == "POST") return client.Post(call.target, headers, body, type);
  return client.Put(call.target, headers, body, type);
}

}  // namespace corvane::test
