// The comment and message rules both generations share: the input's limits,
// the field's growth, answering, days left, row heights, the thumbnail's
// crop and cache name, and which messages are listed and counted.
#include <gtest/gtest.h>

#include "common/metadata/CommentRules.h"
#include "common/metadata/MessageRules.h"
#include "common/store/UnreadMessages.h"

namespace {

// The count is of copies, not of UTF-16 units or bytes: 150 copies of a four-byte emoji make 300
// units and 600 bytes.
std::string units(std::size_t n, const std::string& unit = "a") {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += unit;
  return s;
}

// Microseconds in a day, 24 × 3600 × 1000000, the unit the message times below are given in.
constexpr std::int64_t kDay = 86400000000LL;

}  // namespace

TEST(CommentRules, CounterCountsUtf16UnitsCapsAt9999AndTurnsRedAbove300) {
  struct Case {
    std::string text;
    std::string shown;
    bool red;
  };
  const std::vector<Case> cases = {
      {"", "0/300", false},
      {units(300), "300/300", false},
      {units(301), "301/300", true},
      {units(150, "\xF0\x9F\x98\x80"), "300/300", false},  // 150 emoji: two units each
      {units(151, "\xF0\x9F\x98\x80"), "302/300", true},
      {units(9999), "9999/300", true},
      {units(12000), "9999/300", true},
  };
  for (const auto& c : cases) {
    // This size is in bytes, so a failing emoji row is traced as 600 or 604 and not by the count
    // its counter shows.
    SCOPED_TRACE(c.text.size());
    const auto counter = commentrules::counter(c.text);
    EXPECT_EQ(counter.text, c.shown);
    EXPECT_EQ(counter.overLimit, c.red);
  }
}

// The arguments are the field's text, the length being replaced and the text typed. In the split
// case below, 9998 letters and two emoji make 10002 units; a cut at 9999 would keep half of the
// first emoji, so it steps back to 9998.
TEST(CommentRules, EditsCutLongFieldsRefuseLongSendsAndSendOtherwise) {
  using E = commentrules::Edit;
  // 10000 units or more: any edit but one backspace cuts to 9999.
  auto cut = commentrules::edit(units(10000), 0, "b");
  EXPECT_EQ(cut.kind, E::CutAndRefuse);
  EXPECT_EQ(cut.cutText, units(9999));
  // The lone backspace has to pass, or a field over the limit could not be shortened by hand.
  EXPECT_EQ(commentrules::edit(units(10000), 1, "").kind, E::Accept);
  // The length is judged before the edit is applied: 9999 units take one more letter and become
  // 10000, and only the next edit is cut.
  EXPECT_EQ(commentrules::edit(units(9999), 0, "b").kind, E::Accept);
  // A cut never splits a character made of two units.
  EXPECT_EQ(commentrules::edit(units(9998) + units(2, "\xF0\x9F\x98\x80"), 0, "b").cutText, units(9998));
  // The Send key.
  auto tooLong = commentrules::edit(units(301), 0, "\n");
  EXPECT_EQ(tooLong.kind, E::RefuseTooLong);
  // The excess is what lies over the 300 that may be sent: 301 − 300 = 1. The line feed is the key
  // press and isn't counted.
  EXPECT_EQ(tooLong.excess, 1u);
  EXPECT_EQ(commentrules::edit(units(300), 0, "\n").kind, E::Send);
  // Blank text is not refused at this step: three spaces still give Send.
  EXPECT_EQ(commentrules::edit("   ", 0, "\n").kind, E::Send);
  EXPECT_EQ(commentrules::edit("ab", 0, "c").kind, E::Accept);
}

// The height has a floor of 34 and follows the fitting height while that is below 100. From 100 to
// 130 the rule gives no height and only turns scrolling on, so a caller must handle the empty
// value. Above 130 the height is set again, to 95.7.
TEST(CommentRules, FieldGrowsToBelow100ScrollsUpTo130AndJumpsTo95Point7) {
  struct Case {
    double fitting;
    std::optional<double> height;
    bool scrolls;
  };
  for (const Case& c : std::vector<Case>{{20, 34, false}, {34, 34, false}, {35, 35, false}, {99.5, 99.5, false},
                                         {100, std::nullopt, true}, {130, std::nullopt, true}, {131, 95.7, true}}) {
    SCOPED_TRACE(c.fitting);
    const auto rule = commentrules::fieldHeight(c.fitting);
    EXPECT_EQ(rule.height, c.height);
    EXPECT_EQ(rule.scrolls, c.scrolls);
  }
}

TEST(CommentRules, HeaderAndAnswerPlaceholders) {
  // With no answered name the format is not used at all, and the author's name stands alone.
  EXPECT_EQ(commentrules::headerText("Ann", "", "%@ 回复 %@ :"), "Ann");
  EXPECT_EQ(commentrules::headerText("Ann", "Bob", "%@ 回复 %@ :"), "Ann 回复 Bob :");
  // A name is never read as a format.
  EXPECT_EQ(commentrules::headerText("100%@", "Bob", "%@ 回复 %@ :"), "100%@ 回复 Bob :");
  auto first = commentrules::answer("可输入300字评论...", "回复 %@:", "Bob");
  EXPECT_EQ(first.placeholder, "回复 Bob:");
  EXPECT_FALSE(first.keepsDraft);
  // The draft is kept when the placeholder already in the field equals the one about to be built.
  // Answering Bob again keeps it; turning from Bob to Carl drops it.
  EXPECT_TRUE(commentrules::answer("回复 Bob:", "回复 %@:", "Bob").keepsDraft);
  EXPECT_FALSE(commentrules::answer("回复 Bob:", "回复 %@:", "Carl").keepsDraft);
  // With the flag true the column is 375 − 80 = 295. With it false the same subtraction would give
  // 944 for 1024, but the column is 240, so the two cases follow different rules.
  EXPECT_EQ(commentrules::textColumnWidth(true, 375), 295);
  EXPECT_EQ(commentrules::textColumnWidth(false, 1024), 240);
}

// The result is the whole days remaining plus one, and never below 1 once a due time is set: one
// microsecond short of a day gives 1, a full day gives 2 and a day and a half still gives 2. An
// absent due time and −1 both give −1.
TEST(MessageRules, DaysLeft) {
  const ns::Value t(static_cast<long long>(1'600'000'000'000'000));
  struct Case {
    ns::Value due;
    std::int64_t days;
  };
  const std::vector<Case> cases = {
      {ns::Value(), -1},
      {ns::Value(-1), -1},
      {t, 1},
      {ns::Value(static_cast<long long>(t.integerValue() - kDay)), 1},
      {ns::Value(static_cast<long long>(t.integerValue() + 999'999)), 1},
      {ns::Value(static_cast<long long>(t.integerValue() + kDay - 1)), 1},
      {ns::Value(static_cast<long long>(t.integerValue() + kDay)), 2},
      {ns::Value(static_cast<long long>(t.integerValue() + kDay * 3 / 2)), 2},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(messagerules::dueDays(cases[i].due, t), cases[i].days);
  }
  // No time counts as 0.
  EXPECT_EQ(messagerules::dueDays(ns::Value(static_cast<long long>(kDay)), ns::Value()), 2);
}

// The extra 26 points need a deny value that is neither 0 nor absent, and a type that shows it.
// Type 1 has them, types 3 and 28 don't, and an absent type is treated like type 1.
TEST(MessageRules, RowHeights) {
  struct Case {
    ns::Value type, allow, deny;
    double height;
  };
  const std::vector<Case> cases = {
      {ns::Value(1), ns::Value(7), ns::Value(16), 166}, {ns::Value(1), ns::Value(7), ns::Value(0), 140},
      {ns::Value(1), ns::Value(7), ns::Value(), 140},   {ns::Value(3), ns::Value(0), ns::Value(16), 140},
      {ns::Value(28), ns::Value(7), ns::Value(16), 140}, {ns::Value(), ns::Value(7), ns::Value(16), 166},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(messagerules::recordHeight(cases[i].type, cases[i].allow, cases[i].deny), cases[i].height);
  }
  EXPECT_EQ(messagerules::reminderLineLimit(true, 375), 225);
  EXPECT_EQ(messagerules::reminderLineLimit(false, 1366), 171);
  // A reminder's days line decides against that limit.
  const std::string shortLine = "abc";
  const std::string longLine = units(80, "x");
  // Text widths depend on the font, so the premise is asserted first: the short line fits even the
  // smaller limit of 171 and the long one exceeds even the larger of 225. Without that the heights
  // below would prove nothing.
  ASSERT_LT(messagerules::lineWidth(shortLine), 171);
  ASSERT_GT(messagerules::lineWidth(longLine), 225);
  EXPECT_EQ(messagerules::listRowHeight(ns::Value(28), {}, {}, shortLine, true, 375), 140);
  // A line wider than the limit adds 18 points to a reminder's 140.
  EXPECT_EQ(messagerules::listRowHeight(ns::Value(28), {}, {}, longLine, true, 375), 158);
  EXPECT_EQ(messagerules::listRowHeight(ns::Value(28), {}, {}, longLine, false, 1366), 158);
  // For type 1 the long days line is ignored and the height comes from the allow and deny values.
  EXPECT_EQ(messagerules::listRowHeight(ns::Value(1), ns::Value(7), ns::Value(16), longLine, true, 375), 166);
}

TEST(MessageRules, ThumbnailSquareAndCacheName) {
  // The side is the shorter edge and the rest is cut equally from both ends: (300 − 200) / 2 = 50.
  EXPECT_EQ(messagerules::squareCrop({300, 200}), ui::RectMake(50, 0, 200, 200));
  EXPECT_EQ(messagerules::squareCrop({200, 300}), ui::RectMake(0, 50, 200, 200));
  EXPECT_EQ(messagerules::squareCrop({120, 120}), ui::RectMake(0, 0, 120, 120));
  // The name joins the last component of the id to the extension of the file's own name. Without
  // an extension the dot stays, as in the next case.
  EXPECT_EQ(messagerules::thumbnailCacheName("gns://LIB/DIR/AB12", "Alice/Movies/report.mp4"), "AB12.mp4");
  EXPECT_EQ(messagerules::thumbnailCacheName("gns://LIB/AB12", "Alice/README"), "AB12.");
  // Whatever the server sends, the name is one component of the folder.
  for (const std::string docid : {"gns://LIB/..", "gns://LIB/a\\b", "gns://LIB/"}) {
    // The path brings a hostile extension as well, one with a backslash in it, so both halves of
    // the name are tested at once.
    const std::string name = messagerules::thumbnailCacheName(docid, "x/y.p\\ng");
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_EQ(name.find('\\'), std::string::npos) << name;
    // Either of these names would lead to a folder instead of a file in it.
    EXPECT_NE(name, "..");
    EXPECT_NE(name, ".");
  }
}

TEST(UnreadMessages, ListedKindsNewestFirstAndTheUnreadCount) {
  // A nil argument leaves its key out of the dictionary, so the rows can test a message that lacks
  // the field.
  auto msg = [](ns::Value type, ns::Value isread, long long time) {
    ns::Dictionary d{{"time", time}};
    if (!type.isNil()) d.set("type", type);
    if (!isread.isNil()) d.set("isread", isread);
    return ns::Value(d);
  };
  const ns::Array all = {msg(1, 0, 10), msg(5, 0, 20), msg(27, 0, 30), msg(29, 0, 40), msg(28, 0, 50),
                         msg(ns::Value(), 0, 60), msg(0, 1, 70), msg(-3, 0, 80), msg(4, ns::Value(), 90)};
  // Types 5, 27 and 29 and the message without a type are dropped. The rest keep the order they
  // came in; sorting is the separate step tested last.
  const ns::Array listed = listedMessages(all);
  std::vector<std::int64_t> times;
  for (const auto& m : listed) times.push_back(m.dictionary().get("time").integerValue());
  EXPECT_EQ(times, (std::vector<std::int64_t>{10, 50, 70, 80, 90}));
  // Only listed messages count, though the whole array is passed: those at 10, 50 and 80. The one
  // at 70 is read, and the one at 90 has no read mark, which doesn't count as unread.
  EXPECT_EQ(unreadMessageCount(all), 3u);
  times.clear();
  for (const auto& m : messagesNewestFirst(listed)) times.push_back(m.dictionary().get("time").integerValue());
  EXPECT_EQ(times, (std::vector<std::int64_t>{90, 80, 70, 50, 10}));
}
