// The local server's play addresses as a client sees them: ranges of the
// media, the play method's body form, the playlist and its segments, and a
// request that breaks the route refused.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"
#include "tests/platform/media/player/PlayFixture.h"

namespace {

// Sends plain requests to the local server's play routes and compares the answers with the seeded
// media, with no player involved. Requests go through the shared URL session, and a helper turns
// its asynchronous completion into a returned status, body and headers. The other test files rely
// on these same routes, so a failure here points at the server side rather than the player.
struct Answer {
  long status = 0;
  std::string body;
  std::string header(const char* name) const { return headers.value(name).value_or(""); }
  ns::HTTPHeaderFields headers;
};

class PlayRoutes : public PlayFixture {
 protected:
  // Runs the main loop until the completion handler has fired, which keeps the locals it captures
  // alive. A request that gets no HTTP response leaves the status at 0, so a check for 200 fails.
  Answer fetch(ns::URLRequest request) {
    Answer answer;
    bool done = false;
    auto task = ns::URLSession::sharedSession()->dataTaskWithRequest_completionHandler(
        request, [&](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr) {
          if (auto http = ns::asHTTPURLResponse(response)) {
            answer.status = http->statusCode();
            answer.headers = http->headerFields();
          }
          if (data) answer.body.assign(data->begin(), data->end());
          done = true;
        });
    task->resume();
    waitUntil([&] { return done; });
    return answer;
  }
  Answer get(const std::string& address, const char* range = nullptr) {
    ns::URLRequest request(address);
    // Without a range the header is left out altogether, which asks for the whole file.
    if (range) request.setValue_forHTTPHeaderField(std::string(range), "Range");
    return fetch(request);
  }
};

TEST_F(PlayRoutes, TheProgressiveAddressesAnswerByteRanges) {
  for (Form form : {Form::FileService, Form::StreamingHost}) {
    const Answer whole = get(address(form, clip));
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, media().file);
    EXPECT_EQ(whole.header("Content-Type"), "video/mp4");
    const Answer part = get(address(form, clip), "bytes=100-199");
    EXPECT_EQ(part.status, 206);
    // Both ends of a byte range are included: 100-199 is 100 bytes, hence substr(100, 100).
    EXPECT_EQ(part.body, media().file.substr(100, 100));
    EXPECT_EQ(part.header("Content-Range"), "bytes 100-199/" + std::to_string(media().file.size()));
  }
}

TEST_F(PlayRoutes, ThePlayMethodTakesItsValuesInABodyToo) {
  // The token stays in the query; the other values travel in the JSON body, where usehttps is the
  // number 1 rather than a word.
  ns::URLRequest request(server->vlsp().url("/file", "play", {{"tokenid", session.tokenID}}));
  request.setHTTPMethod("POST");
  const std::string body = R"({"docid":")" + clip + R"(","reqhost":"127.0.0.1","usehttps":1})";
  request.setHTTPBody(ns::Data(body.begin(), body.end()));
  const Answer answer = fetch(request);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, media().file);
}

TEST_F(PlayRoutes, TheHlsAddressAnswersAPlaylistOfItsSegments) {
  const Answer playlist = get(address(Form::HLS, clip));
  ASSERT_EQ(playlist.status, 200);
  EXPECT_EQ(playlist.header("Content-Type"), "application/vnd.apple.mpegurl");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(playlist.body.rfind("#EXTM3U\n", 0), 0u);
  EXPECT_NE(playlist.body.find("#EXT-X-ENDLIST"), std::string::npos);
  std::vector<std::string> uris;
  double total = 0;
  std::istringstream lines(playlist.body);
  for (std::string line; std::getline(lines, line);) {
    // The prefix is 8 characters long and stod stops at the comma, so "#EXTINF:4.0," adds 4.0.
    if (line.rfind("#EXTINF:", 0) == 0) total += std::stod(line.substr(8));
    else if (!line.empty() && line[0] != '#') uris.push_back(line);
  }
  // Must stop the test on a mismatch, since the loop below uses one index for both lists.
  ASSERT_EQ(uris.size(), media().segments.size());
  EXPECT_NEAR(total, 12, 1e-6);
  // The playlist names its segments relative to this path, so each line is appended to it as it
  // stands.
  const std::string base = "http://127.0.0.1:" + std::to_string(server->stream().port()) + "/api/vlshttp/";
  for (std::size_t i = 0; i < uris.size(); ++i) {
    const Answer segment = get(base + uris[i]);
    EXPECT_EQ(segment.status, 200) << uris[i];
    EXPECT_EQ(segment.body, media().segments[i].bytes) << uris[i];
  }
  // The transport stream's packets of 188 bytes, each segment opening with one.
  for (const auto& s : media().segments) {
    EXPECT_EQ(s.bytes.size() % 188, 0u);
    // 0x47 is the sync byte that opens a transport stream packet.
    EXPECT_EQ(s.bytes[0], 0x47);
  }
}

TEST_F(PlayRoutes, ARequestThatBreaksTheAddressIsRefused) {
  // The local hides the fixture's method of the same name, hence the explicit this.
  std::string address = this->address(Form::FileService, clip);
  // "usehttps=false" is 14 characters, so the whole pair is replaced. If the address lacked it,
  // find would give npos and replace would throw.
  address.replace(address.find("usehttps=false"), 14, "usehttps=maybe");
  EXPECT_EQ(get(address).status, 400);
  // The server records what it refused; the single entry must name the field and quote the bad
  // value.
  auto refused = server->vlsp().takeViolations();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].problems, (std::vector<std::string>{"\"usehttps\" is \"maybe\", not true or false"}));
}

}  // namespace
