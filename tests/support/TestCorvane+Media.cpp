// The online-play calls: a file's play information and the streaming
// service's ports.
#include "tests/support/TestCorvane.h"

namespace corvane::test {

void TestCorvane::addMediaResources(int streamPort, int streamHttpsPort) {
  Organisation& org = *org_;
  // The file a play call names, or the error already written.
  auto playedFile = [&org](const ServerRequest& in, ServerResponse& out) -> std::optional<OrgEntry> {
    if (!org.userForToken(in.queryValue("tokenid"))) {
      out.error(401, 401001, "invalid token");
      return std::nullopt;
    }
    auto e = org.entry(in.json["docid"].stringValue());
    if (!e || e->isFolder) {
      out.error(404, 404006, "file not found");
      return std::nullopt;
    }
    return e;
  };
  vlsp_->on("/file", "playinfo", [playedFile](const ServerRequest& in, ServerResponse& out) {
    auto file = playedFile(in, out);
    if (!file) return;
    const ns::Value definition = in.json["definition"];
    if (!definition.isString() || (definition.string() != "" && definition.string() != "sd"))
      return out.error(400, 400000, "bad definition");
    out.json(ns::Value(ns::Dictionary{{"status", file->playStatus}, {"sdstat", file->sdStatus}, {"docid", file->docid}}));
  });
  korp_->on("/redirect", "gethostinfo", [playedFile, streamPort, streamHttpsPort](const ServerRequest& in,
                                                                                 ServerResponse& out) {
    if (!playedFile(in, out)) return;
    out.json(ns::Value(ns::Dictionary{{"port", streamPort}, {"https_port", streamHttpsPort}}));
  });
}

}  // namespace corvane::test
