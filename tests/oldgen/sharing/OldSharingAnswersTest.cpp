// What the senders of the old sharing queries take from a run of the old
// local Corvane: one library type's share-link switch by the one rule every
// sender follows, and the external and internal link templates with their
// built-in values where the server does not offer the query.
#include <gtest/gtest.h>

#include "common/browser/OutLinkSwitch.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "tests/oldgen/sharing/OldSharingSubjects.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

class OldSharingAnswers : public OldSharingMaps {
 protected:
  // The subject's call answered with this body and status, as it came back.
  RequestOutcome run(const Subject& s, std::string body, int status) {
    serviceOf(s).on(s.resource, s.method, [body = std::move(body), status](const ServerRequest&, ServerResponse& out) {
      out.jsonText(body, status);
    });
    return s.request->sendRequestAndWait(*s.built);
  }
};

TEST_F(OldSharingAnswers, OneLibrarysSwitchByTheOneRule) {
  using browser::ShareLinkKind;
  const struct {
    const char* name;
    std::optional<std::string> body;
    int status;
    std::int64_t libraryType;
    ShareLinkKind kind;
    bool goOn, allowed;
    std::optional<bool> kept;
  } cases[] = {
      {"a group entry with its switch 0", R"({"enable_group_doc_out_link_share":0,"enable_user_doc_out_link_share":1})",
       200, 2, ShareLinkKind::External, true, false, false},
      {"a personal entry reads the user's switch",
       R"({"enable_group_doc_out_link_share":0,"enable_user_doc_out_link_share":1})", 200, 1, ShareLinkKind::External,
       true, true, true},
      {"the internal switch of a group",
       R"({"enable_group_doc_inner_link_share":1,"enable_group_doc_out_link_share":0})", 200, 2,
       ShareLinkKind::Internal, true, true, true},
      {"a missing key closes it", R"({"enable_user_doc_inner_link_share":1})", 200, 1, ShareLinkKind::External, true,
       false, false},
      {"an empty 200 closes it", "", 200, 1, ShareLinkKind::Internal, true, false, false},
      {"an empty 200 closes the outside link too", "", 200, 2, ShareLinkKind::External, true, false, false},
      {"an array closes it", R"([{"enable_user_doc_out_link_share":1}])", 200, 1, ShareLinkKind::External, true, false,
       false},
      {"501002 goes on as allowed", R"({"errcode":501002,"errmsg":"unknown method"})", 501, 2, ShareLinkKind::External,
       true, true, std::nullopt},
      {"400003 goes on as allowed", R"({"errcode":400003,"errmsg":"unknown method"})", 400, 1, ShareLinkKind::Internal,
       true, true, std::nullopt},
      {"501002 under 200 is an answer without switches", R"({"errcode":501002})", 200, 1, ShareLinkKind::External, true,
       false, false},
      {"another failure stops", R"({"errcode":500001,"errmsg":"down"})", 500, 1, ShareLinkKind::External, false, true,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RequestOutcome outcome = run(authority(), c.body.value_or(""), c.status);
    const browser::OutLinkSwitch read =
        browser::shareLinkSwitchOf(outcome.isSuccess(), outcome.data, c.libraryType, c.kind);
    EXPECT_EQ(read.goOn, c.goOn);
    if (read.goOn) {
      EXPECT_EQ(read.allowed, c.allowed);
    }
    EXPECT_EQ(read.switchValue, c.kept);
    // The new generation's external-link sender reads by the same rule.
    if (c.kind == ShareLinkKind::External) {
      const browser::OutLinkSwitch outside = browser::outLinkSwitchOf(outcome.isSuccess(), outcome.data, c.libraryType);
      EXPECT_EQ(outside.goOn, read.goOn);
      EXPECT_EQ(outside.allowed, read.allowed);
      EXPECT_EQ(outside.switchValue, read.switchValue);
    }
  }
  // Only a run without any body keeps the switch.
  const browser::OutLinkSwitch bodiless = browser::shareLinkSwitchOf(true, std::nullopt, 1, ShareLinkKind::External);
  EXPECT_TRUE(bodiless.allowed);
  EXPECT_FALSE(bodiless.switchValue);
}

// The old screens read the external template by its judge row: any 200
// without an "errcode" is the server's template (its object where the body
// is one), a server without the query (under any status) the built-in one,
// nothing told; every other answer, the server's error object under 200 and
// a 201 among them, gives none and is told only by a caller that tells.
TEST_F(OldSharingAnswers, TheOldScreensTakeTheExternalTemplateByItsRow) {
  const ns::Dictionary served{{"allowperm", 3}, {"defaultperm", 1}};
  const struct {
    const char* name;
    std::string body;
    int status;
    bool answered, builtIn;
    std::optional<ns::Dictionary> taken;
    bool told;
  } cases[] = {
      {"the server's template", R"({"allowperm":3,"defaultperm":1})", 200, true, false, served, false},
      {"an empty object", "{}", 200, true, false, ns::Dictionary{}, false},
      {"an empty 200", "", 200, true, false, std::nullopt, false},
      {"a page", "<!DOCTYPE html><html><body>portal</body></html>", 200, true, false, std::nullopt, false},
      {"501002", R"({"errcode":501002,"errmsg":"unknown method"})", 501, false, true,
       LinkTemplateAnswers::externalFallback(), false},
      {"400003", R"({"errcode":400003,"errmsg":"unknown method"})", 400, false, true,
       LinkTemplateAnswers::externalFallback(), false},
      {"400003 under 200", R"({"errcode":400003,"errmsg":"unknown method"})", 200, false, true,
       LinkTemplateAnswers::externalFallback(), false},
      {"501002 under 200", R"({"errcode":501002,"errmsg":"unknown method"})", 200, false, true,
       LinkTemplateAnswers::externalFallback(), false},
      {"500001", R"({"errcode":500001,"errmsg":"down"})", 500, false, false, std::nullopt, true},
      {"500001 under 200", R"({"errcode":500001,"errmsg":"down"})", 200, false, false, std::nullopt, true},
      {"a template under 201", R"({"allowperm":3,"defaultperm":1})", 201, false, false, std::nullopt, true},
  };
  for (const bool tells : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (tells ? ", told" : ", never told"));
      Subject s = linkTemplate();
      KMGetShareLinkTemplateRequest::Template taken;
      s.check = [&taken, tells](KMBaseRequest& request, const std::optional<ns::Data>& d, const ns::URLResponsePtr& r,
                                const ns::ErrorPtr& e) {
        taken = dynamic_cast<KMGetShareLinkTemplateRequest&>(request).templateOf(RequestOutcome{d, r, e}, tells);
      };
      const Checked checked = answered(s, c.body, c.status);
      EXPECT_EQ(taken.answered, c.answered);
      EXPECT_EQ(taken.builtIn, c.builtIn);
      EXPECT_EQ(taken.goesOn(), c.answered || c.builtIn);
      EXPECT_EQ(taken.linkTemplate, c.taken);
      EXPECT_EQ(!checked.calls.empty(), c.told && tells) << testing::PrintToString(checked.calls);
    }
  }
}

TEST_F(OldSharingAnswers, TheInternalTemplateOrTheBuiltInOne) {
  const ns::Dictionary builtIn{{"allowexpiredays", -1}, {"allowowner", 1},   {"allowperm", 127},
                               {"defaultowner", 0},     {"defaultperm", 71}, {"limitexpiredays", 0}};
  const struct {
    const char* name;
    std::string body;
    int status;
    ns::Dictionary taken;
  } cases[] = {
      {"the server's template", R"({"allowperm":7,"defaultperm":3})", 200,
       ns::Dictionary{{"allowperm", 7}, {"defaultperm", 3}}},
      {"a failure", R"({"errcode":500001,"errmsg":"down"})", 500, builtIn},
      {"501002", R"({"errcode":501002,"errmsg":"unknown method"})", 501, builtIn},
      {"a 200 that is no object", "[1]", 200, builtIn},
      {"a failure under 200", R"({"errcode":404006,"errmsg":"gone"})", 200, builtIn},
      {"an object naming no rights", "{}", 200, builtIn},
      {"rights that are no numbers", R"({"allowperm":"all","defaultperm":null})", 200, builtIn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinkTemplateAnswers::internalTemplateOf(run(interLinkTemplate(), c.body, c.status)), c.taken);
  }
}

}  // namespace
