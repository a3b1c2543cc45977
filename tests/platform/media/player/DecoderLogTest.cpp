// The decoding library's messages reach the log without the queries of the
// addresses they name: a play address carries the session's token.
#include <gtest/gtest.h>

#include "platform/media/PlaybackEngine.h"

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

}  // namespace
