// The external link's shared rules where the screens cannot show them
// apart: the template's locks on the settings' switches, the link switch's
// refusal by protocol, and the share texts' format filling.
#include <gtest/gtest.h>

#include "common/sharing/ExternalLinkRules.h"

namespace {

using namespace ExternalLinkRules;

TEST(ExternalLinkRules, TheTemplateLocksTheSwitchesItRequires) {
  const ns::Dictionary free{{"accesspassword", false}, {"limitaccesstimes", false}, {"allowaccesstimes", 10}};
  const ns::Dictionary strict{{"accesspassword", true}, {"limitaccesstimes", true}, {"allowaccesstimes", 10}};
  struct Case {
    const char* name;
    ns::Dictionary linkInfo;
    const ns::Dictionary* linkTemplate;
    SwitchState password;
  };
  for (const Case& c : std::vector<Case>{
           {"no password, free", {}, &free, {false, true}},
           {"empty password, strict", {{"password", ""}}, &strict, {false, true}},
           {"password, free", {{"password", "0042"}}, &free, {true, true}},
           {"password, strict", {{"password", "0042"}}, &strict, {true, false}},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(passwordSwitch(c.linkInfo, *c.linkTemplate), c.password);
  }
  EXPECT_EQ(openTimesSwitch(-1, strict), (SwitchState{false, true}));
  EXPECT_EQ(openTimesSwitch(0, free), (SwitchState{false, true}));
  EXPECT_EQ(openTimesSwitch(5, free), (SwitchState{true, true}));
  EXPECT_EQ(openTimesSwitch(5, strict), (SwitchState{true, false}));
  EXPECT_EQ(limitTimesTurnedOn(-1, strict), 10);
  EXPECT_EQ(limitTimesTurnedOn(3, strict), 3);
  EXPECT_EQ(limitTimesTurnedOn(-1, ns::Dictionary{}), -1);
}

TEST(ExternalLinkRules, AFileWhoseTemplateOffersUploadAloneCannotBeSwitchedOn) {
  struct Case {
    std::int64_t defaultperm, allowperm;
    bool isFile, newer, refused;
  };
  for (const Case& c : std::vector<Case>{{4, 4, true, true, true},
                                         {4, 5, true, true, false},
                                         {4, 5, true, false, true},
                                         {4, 3, true, false, false},
                                         {4, 4, false, true, false},
                                         {3, 4, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.defaultperm << "/" << c.allowperm << " file " << c.isFile << " newer "
                                    << c.newer);
    const ns::Dictionary linkTemplate{{"defaultperm", c.defaultperm}, {"allowperm", c.allowperm}};
    EXPECT_EQ(linkSwitchRefused(linkTemplate, c.isFile, c.newer), c.refused);
  }
}

TEST(ExternalLinkRules, FormatsFillOnlyTheirOwnPlaceholders) {
  EXPECT_EQ(fillFormat("%@用%@给您分享了1个文件：%@\n", {"Alice", "Corvane", "a%@b%d.docx"}),
            "Alice用Corvane给您分享了1个文件：a%@b%d.docx\n");
  EXPECT_EQ(fillFormat("%@ and %@", {"one"}), "one and %@");
  EXPECT_EQ(fillFormat("%d%s", {"x"}), "%d%s");
}

}  // namespace
