// The play addresses and the media they answer: the file service's play
// method, and the streaming service's progressive and HLS forms.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "tests/support/CorvaneRoutes.h"
#include "tests/support/ServerText.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

// Shared by the handlers and by setPlayMedia, and created by whichever of setPlayMedia and
// addPlayAddressResources runs first. The mutex guards media, hosted and generation; segment and
// segmentsServed are touched outside it, during setup calls.
struct TestCorvane::PlayMediaState {
  std::mutex m;
  std::map<std::string, std::shared_ptr<const PlayMedia>> media;
  // Built from media on the first request for a docid and kept, so its tag stays the same between
  // requests.
  std::map<std::string, HostedFile> hosted;
  int generation = 0;
  std::function<void(const ServerRequest&, ServerResponse&, std::size_t)> segment;
  std::size_t segmentsServed = 0;
};

namespace {

// Percent-encodes byte by byte all but the unreserved characters: "a b/c" becomes "a%20b%2Fc". The
// bytes are unsigned because isalnum and the hex index both need non-negative values.
std::string encodeValue(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace

// Works before or after addPlayAddressResources, and may replace the media of a docid already in
// use.
void TestCorvane::setPlayMedia(const std::string& docid, PlayMedia media) {
  if (!playMedia_) playMedia_ = std::make_shared<PlayMediaState>();
  {
    std::lock_guard lock(playMedia_->m);
    // The media is never changed in place: a handler that already holds the old pointer finishes
    // with the old data.
    playMedia_->media[docid] = std::make_shared<const PlayMedia>(std::move(media));
    // Without this the old bytes and tag would go on being served; now the next request builds
    // both anew.
    playMedia_->hosted.erase(docid);
  }
  // Called after the lock is released, since it takes the same mutex, which isn't recursive.
  servePlaySegments();
}

void TestCorvane::servePlaySegments() {
  // Needs both the servers and some state. Media set before the servers exist gets its routes from
  // the call at the end of addPlayAddressResources.
  if (!stream_ || !playMedia_) return;
  std::size_t count = 0;
  {
    std::lock_guard lock(playMedia_->m);
    // Routes carry only an index and are shared by all files, so the longest list decides. Media
    // with 3 and 5 segments need routes 0 to 4; adding one with 7 later registers just 5 and 6.
    for (auto& [docid, media] : playMedia_->media) count = std::max(count, media->segments.size());
  }
  for (std::size_t i = playMedia_->segmentsServed; i < count; ++i) {
    for (TestServer* server : {stream_.get(), streamTls_.get()}) {
      // Each route copies the segment handler as it is now, so that handler must be set before any
      // route is added.
      server->on("/segment/" + std::to_string(i) + ".ts", "", [segment = playMedia_->segment, i](
                                                                  const ServerRequest& in, ServerResponse& out) {
        segment(in, out, i);
      });
    }
  }
  playMedia_->segmentsServed = std::max(playMedia_->segmentsServed, count);
}

void TestCorvane::addPlayAddressResources() {
  if (!playMedia_) playMedia_ = std::make_shared<PlayMediaState>();
  // The servers are made once and kept on later calls. The second reuses the first one's options,
  // changing only the name and the TLS settings.
  if (!stream_) {
    TestServerOptions o;
    o.name = "stream";
    o.prefix = "/api/vlshttp";
    o.routes = streamRoutes();
    o.serverVersion = options_.serverVersion;
    o.failTestOnViolation = options_.failTestOnViolation;
    o.keepsConnections = options_.keepsConnections;
    o.address = options_.address;
    stream_ = std::make_unique<TestServer>(o);
    o.name = "stream-tls";
    o.https = true;
    o.certificate = options_.certificate;
    streamTls_ = std::make_unique<TestServer>(o);
  }
  Organisation& org = *org_;
  std::shared_ptr<PlayMediaState> state = playMedia_;

  // The played file, or nothing with the error written.
  auto playedFile = [&org](const ServerRequest& in, ServerResponse& out,
                           const std::string& docid) -> std::optional<OrgEntry> {
    if (!org.userForToken(in.queryValue("tokenid"))) {
      out.error(401, 401001, "invalid token");
      return std::nullopt;
    }
    auto e = org.entry(docid);
    if (!e || e->isFolder) {
      out.error(404, 404006, "file not found");
      return std::nullopt;
    }
    return e;
  };
  // Hands out a shared pointer, so the media stays valid after the lock is gone, even if
  // setPlayMedia replaces it.
  auto mediaOf = [state](const std::string& docid) {
    std::lock_guard lock(state->m);
    auto it = state->media.find(docid);
    return it == state->media.end() ? nullptr : it->second;
  };
  auto hostedOf = [state](const OrgEntry& e) {
    std::lock_guard lock(state->m);
    auto media = state->media.find(e.docid);
    if (media == state->media.end()) {
      // The file itself, tagged by its revision.
      return HostedFile{e.content, "application/octet-stream", "\"" + e.rev + "\"", "Thu, 01 Jan 2026 00:00:00 GMT"};
    }
    auto& hosted = state->hosted[e.docid];
    // Filled only once per setPlayMedia. The generation number makes each tag new: the first media
    // hosted gets "media-1", and its replacement a higher number, so a client can tell that the
    // bytes changed.
    if (!hosted.content) {
      hosted.content = StoredContent::ofBytes(media->second->file);
      hosted.contentType = media->second->contentType;
      hosted.etag = "\"media-" + std::to_string(++state->generation) + "\"";
      hosted.lastModified = "Thu, 01 Jan 2026 00:00:00 GMT";
    }
    return hosted;
  };

  auto progressive = [playedFile, hostedOf](const ServerRequest& in, ServerResponse& out) {
    // A GET carries its keys in the query and skips these checks; any other method has them in the
    // body and must give reqhost and usehttps as well.
    if (in.httpMethod != "GET") {
      const ns::Value reqhost = in.json["reqhost"], usehttps = in.json["usehttps"];
      if (!reqhost.isString() || reqhost.string().empty()) return out.error(400, 400000, "bad reqhost");
      if (!usehttps.isNumber() && !usehttps.isBool()) return out.error(400, 400000, "bad usehttps");
    }
    const std::string docid = in.httpMethod == "GET" ? in.queryValue("docid") : in.json["docid"].stringValue();
    auto file = playedFile(in, out, docid);
    if (!file) return;
    serveFile(in, out, hostedOf(*file));
  };
  auto playlist = [playedFile, mediaOf](const ServerRequest& in, ServerResponse& out) {
    std::string q = in.queryValue("q");
    // What is left after cutting the suffix is a JSON object with the docid.
    q.resize(q.size() - std::string(".m3u8").size());  // the route's rule saw the suffix
    const std::string docid = text::parseJSON(q)["docid"].stringValue();
    auto file = playedFile(in, out, docid);
    if (!file) return;
    auto media = mediaOf(docid);
    if (!media || media->segments.empty()) return out.error(404, 404006, "no playlist for the file");
    // HLS wants a whole-number target that no segment exceeds, so the longest is rounded up: 9.5
    // and 10.2 seconds give 11.
    double longest = 0;
    for (auto& s : media->segments) longest = std::max(longest, s.seconds);
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-TARGETDURATION:" +
                       std::to_string(static_cast<int>(std::ceil(longest))) + "\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (std::size_t i = 0; i < media->segments.size(); ++i) {
      char extinf[64];
      std::snprintf(extinf, sizeof extinf, "#EXTINF:%.3f,\n", media->segments[i].seconds);
      text += extinf;
      // Relative to the playlist's own address.
      text += "segment/" + std::to_string(i) + ".ts?userid=" + encodeValue(in.queryValue("userid")) +
              "&tokenid=" + encodeValue(in.queryValue("tokenid")) + "&docid=" + encodeValue(docid) + "\n";
    }
    text += "#EXT-X-ENDLIST\n";
    out.text(text, "application/vnd.apple.mpegurl");
  };
  // The state holds this handler: it reaches the state weakly, or neither
  // would ever go.
  std::weak_ptr<PlayMediaState> weakState = state;
  state->segment = [playedFile, weakState](const ServerRequest& in, ServerResponse& out, std::size_t i) {
    const std::string docid = in.queryValue("docid");
    auto file = playedFile(in, out, docid);
    if (!file) return;
    // The lock keeps the state alive until the handler returns, and fails only once the state is
    // gone.
    auto held = weakState.lock();
    if (!held) return out.error(503, 500001, "stopping");
    std::shared_ptr<const PlayMedia> media;
    {
      std::lock_guard lock(held->m);
      auto it = held->media.find(docid);
      if (it != held->media.end()) media = it->second;
    }
    // The route exists if any file has this many segments, so the index must still be checked
    // against the file asked for.
    if (!media || i >= media->segments.size()) return out.error(404, 404006, "no such segment");
    out.bytes(media->segments[i].bytes, "video/mp2t");
  };

  // After addMediaResources: this handler, which also serves the play
  // method's body form, takes the route over.
  addMediaResources(stream_->port(), streamTls_->port());
  vlsp_->declareRoute(filePlayRoute());
  vlsp_->on("/file", "play", progressive);
  for (TestServer* server : {stream_.get(), streamTls_.get()}) {
    server->on("/file", "play", [progressive, playlist](const ServerRequest& in, ServerResponse& out) {
      // The same route serves both forms: a q key asks for the playlist, anything else for the
      // file itself.
      if (in.hasQuery("q")) playlist(in, out);
      else progressive(in, out);
    });
  }
  // Must follow the assignment of the segment handler: routes added earlier would copy an empty
  // function, which throws when called.
  servePlaySegments();
}

}  // namespace corvane::test
