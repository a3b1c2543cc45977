// The online-play calls: a file's play information, the streaming
// service's ports (the host-information call also gives the link host) and
// the play method asked with a body.
#include "tests/support/TestCorvane.h"

namespace corvane::test {

namespace {

// The file a play call names, or the error already written.
std::optional<OrgEntry> playedFile(const Organisation& org, const ServerRequest& in, ServerResponse& out) {
  // The token is checked before the file, so a bad token answers 401 even when the docid is
  // unknown too.
  if (!org.userForToken(in.queryValue("tokenid"))) {
    out.error(401, 401001, "invalid token");
    return std::nullopt;
  }
  auto e = org.entry(in.json["docid"].stringValue());
  // A folder gets the same 404 as a missing entry, since only files play.
  if (!e || e->isFolder) {
    out.error(404, 404006, "file not found");
    return std::nullopt;
  }
  return e;
}

}  // namespace

void TestCorvane::addMediaResources(int streamPort, int streamHttpsPort) {
  Organisation& org = *org_;
  vlsp_->on("/file", "playinfo", [&org](const ServerRequest& in, ServerResponse& out) {
    auto file = playedFile(org, in, out);
    if (!file) return;
    const ns::Value definition = in.json["definition"];
    // The key must be present as a string: "" and "sd" pass, while "hd", a number or no key at all
    // gives 400.
    if (!definition.isString() || (definition.string() != "" && definition.string() != "sd"))
      return out.error(400, 400000, "bad definition");
    out.json(ns::Value(ns::Dictionary{{"status", file->playStatus}, {"sdstat", file->sdStatus}, {"docid", file->docid}}));
  });
  // The play method with its keys in the body: the media's bytes.
  vlsp_->on("/file", "play", [&org](const ServerRequest& in, ServerResponse& out) {
    if (in.body.empty()) return out.error(400, 400000, "no body");
    const ns::Value reqhost = in.json["reqhost"];
    const ns::Value usehttps = in.json["usehttps"];
    if (!reqhost.isString() || reqhost.string().empty()) return out.error(400, 400000, "bad reqhost");
    // Both 1 and true are accepted; a string such as "true" is refused.
    if (!usehttps.isNumber() && !usehttps.isBool()) return out.error(400, 400000, "bad usehttps");
    auto file = playedFile(org, in, out);
    if (!file) return;
    out.bytes(file->contentBytes());
  });
  {
    // The block ends the lock before answerHostInfo runs; the ports share this mutex with
    // setLinkHost and hostInfo.
    std::lock_guard lock(configMutex_);
    hostInfo_.streamPort = streamPort;
    hostInfo_.streamHttpsPort = streamHttpsPort;
  }
  answerHostInfo();
}

void TestCorvane::setLinkHost(std::string host, int port, int httpsPort) {
  // May be called after the handlers are registered, because gethostinfo reads the values afresh
  // on each request.
  std::lock_guard lock(configMutex_);
  hostInfo_.linkHost = std::move(host);
  hostInfo_.linkPort = port;
  hostInfo_.linkHttpsPort = httpsPort;
}

TestCorvane::HostInfo TestCorvane::hostInfo() const {
  std::lock_guard lock(configMutex_);
  return hostInfo_;
}

void TestCorvane::answerHostInfo() {
  korp_->on("/redirect", "gethostinfo", [this](const ServerRequest& in, ServerResponse& out) {
    // One copy serves the whole request, so the host and ports in an answer belong together even
    // if setLinkHost runs meanwhile.
    const HostInfo info = hostInfo();
    // An empty body asks for the link host and needs just a token; a body must name a playable
    // file and gets the streaming ports instead.
    if (in.body.empty()) {
      if (!org_->userForToken(in.queryValue("tokenid"))) return out.error(401, 401001, "invalid token");
      out.json(ns::Value(
          ns::Dictionary{{"host", info.linkHost}, {"port", info.linkPort}, {"https_port", info.linkHttpsPort}}));
      return;
    }
    if (!playedFile(*org_, in, out)) return;
    out.json(ns::Value(ns::Dictionary{{"port", info.streamPort}, {"https_port", info.streamHttpsPort}}));
  });
}

}  // namespace corvane::test
