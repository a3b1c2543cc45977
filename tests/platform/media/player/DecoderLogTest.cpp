// The decoding library's messages reach the log without the queries of the
// addresses they name: a play address carries the session's token.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/foundation/Log.h"
#include "platform/media/CodecLibraries.h"
#include "platform/media/PlaybackEngine.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestMedia.h"

namespace {

TEST(DecoderLog, AddressesLoseTheirQueries) {
  struct Case {
    const char* line;
    const char* logged;
  } cases[] = {
      {"[hls @ 0x1] Opening 'https://10.0.0.5:9443/api/vlshttp/segment/3.ts?userid=u1&tokenid=SECRET' for reading",
       "[hls @ 0x1] Opening 'https://10.0.0.5:9443/api/vlshttp/segment/3.ts?…' for reading"},
      {"[hls @ 0x2] URL http://127.0.0.1:8080/v1/file?method=play&tokenid=SECRET&docid=gns://A/B is not allowed",
       "[hls @ 0x2] URL http://127.0.0.1:8080/v1/file?… is not allowed"},
      {"two: \"http://a/x?tokenid=1\" and HTTP://b/y?tokenid=2#f.", "two: \"http://a/x?…\" and HTTP://b/y?…"},
      {"[mpeg4 @ 0x3] ac-tex damaged at 2 3", "[mpeg4 @ 0x3] ac-tex damaged at 2 3"},
      {"no query: https://host/path/a.ts done", "no query: https://host/path/a.ts done"},
  };
  for (const Case& c : cases) EXPECT_EQ(media::detail::withoutQueries(c.line), c.logged) << c.line;
}

// This process uses FFmpeg itself (the test media's encoders), as another
// library of a program may: once the engine has let its libraries go, the
// messages of that FFmpeg no longer come to the engine.
TEST(DecoderLog, MessagesAfterTheLibrariesWentAreNoLongerTheEngines) {
#if defined(CORVANE_LEAK_CHECKS)
  GTEST_SKIP() << "a leak-checked build keeps the libraries loaded";
#endif
  corvane::test::TempDir dir;
  std::ofstream(dir.file("clip.mp4"), std::ios::binary) << corvane::test::testMedia({.seconds = 1}).file;
  std::vector<std::string> logged;
  ns::setLogSink([&](const std::string& line) { logged.push_back(line); });
  media::setCodecIdleUnloadDelay(std::chrono::hours(1));
  {
    media::detail::MediaInfo info;
    ns::ErrorPtr error;
    auto demuxer = media::detail::openDemuxer(ns::URL::fileURLWithPath(dir.file("clip.mp4")),
                                              std::make_shared<media::detail::Cancellation>(), info, error);
    ASSERT_TRUE(demuxer) << (error ? error->localizedDescription() : "");
    av_log(nullptr, AV_LOG_ERROR, "while the engine holds them\n");
  }
  media::setCodecIdleUnloadDelay(std::chrono::milliseconds(0));
  ASSERT_TRUE(media::waitUntilCodecLibrariesUnloaded(std::chrono::seconds(30)));
  av_log(nullptr, AV_LOG_ERROR, "after they went\n");
  ns::setLogSink(nullptr);
  media::setCodecIdleUnloadDelay(std::chrono::hours(1));
  EXPECT_EQ(logged, std::vector<std::string>{"decoder: while the engine holds them"});
}

}  // namespace
