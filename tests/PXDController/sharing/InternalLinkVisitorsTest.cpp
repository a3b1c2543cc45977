// The internal link's visitor list, its entries, the permission names, the
// expiry of a chosen visitor, the saved entries and the link text.
#include <gtest/gtest.h>

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDPermTransferTool.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDShareInternalLinkModel.h"
#include "common/sharing/InternalLinkRules.h"
#include "platform/foundation/DateFormatter.h"
#include "tests/PXDController/sharing/SharingFixture.h"

namespace {

using Rules = InternalLinkRules::VisitorLists<PXDShareInternalLinkModel>;
using Row = std::shared_ptr<PXDShareInternalLinkModel>;

// Copies the values into a plain vector, so a failed comparison prints the numbers and checks
// order as well as content.
std::vector<std::int64_t> ints(const ns::Array& list) {
  std::vector<std::int64_t> out;
  for (const auto& v : list) out.push_back(v.integerValue());
  return out;
}

std::vector<std::string> ids(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r->accessorid.stringValue());
  return out;
}

class InternalLinkVisitors : public SharingFixture {
 protected:
  InternalLinkRules::ListContext list(bool newPort = false) {
    InternalLinkRules::ListContext c;
    c.docID = "gns://A/B/C";
    c.prefix = PXDData::makeInternalLinkPrefix();
    c.linkText = c.prefix + "Lib/Dir/File";
    c.userID = kUser;
    c.isNewPort = newPort;
    return c;
  }
  static ns::Value owner(const std::string& id, const std::string& inherit = "") {
    return ns::Dictionary{{"userid", id}, {"name", "Org/" + id}, {"inheritpath", inherit}};
  }
  // The older form carries one direction per record: isallowed says whether permvalue is granted
  // or denied. A visitor with both therefore needs two records, which the rules fold into one row.
  static ns::Value oldPerm(const std::string& id, bool allowed, int value, const std::string& inherit = "",
                           const std::string& type = "user") {
    return ns::Dictionary{{"accessortype", type}, {"accessorid", id},          {"accessorname", "Org/" + id},
                          {"endtime", -1},       {"inheritpath", inherit},    {"isallowed", allowed ? 1 : 0},
                          {"permvalue", value}};
  }
  // The newer form holds both directions in one record, so no pairing is needed.
  static ns::Value newPerm(const std::string& id, int allow, int deny, const std::string& inherit = "") {
    return ns::Dictionary{{"accessortype", "department"}, {"accessorid", id},       {"accessorname", "Org/" + id},
                          {"endtime", 1700000000000000},  {"inheritpath", inherit}, {"allowvalue", allow},
                          {"denyvalue", deny}};
  }
  // A picked visitor is identified by depid, not by userid or accessorid as in the other builders.
  static ns::Value chosen(const std::string& id) {
    return ns::Dictionary{{"depid", id}, {"name", "Org/" + id}, {"type", "user"}};
  }
  // Makes a finished row without going through the list rules. The masks are set as fields
  // afterwards, and parentDocid is the shared document that inheritpath is compared with.
  static Row entry(int isOwner, const std::string& id, int allow, int deny, const std::string& inherit = "") {
    auto e = PXDShareInternalLinkModel::linkModelWithDict(
        ns::Dictionary{{"isOwner", isOwner}, {"accessorid", id}, {"inheritpath", inherit}, {"parentDocid", "gns://A/B/C"}});
    e->allowPerm = allow;
    e->prohibitPerm = deny;
    return e;
  }
};

TEST_F(InternalLinkVisitors, BitsComeInDisplayOrderAndMergeIntoIt) {
  PXDPermTransferTool tool;
  // Bit 64 sorts between 4 and 8, so 72 = 64 + 8 gives {64, 8}. Zero and negative values give
  // nothing. From 127 up, the rows expect all seven bits followed by the value itself, which is
  // why 200 ends in 200 rather than 128.
  const std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> splits = {
      {0, {}},         {-3, {}},        {7, {1, 2, 4}},           {71, {1, 2, 4, 64}},
      {72, {64, 8}},   {64, {64}},      {65, {1, 64}},            {96, {64, 32}},
      {127, {1, 2, 4, 64, 8, 16, 32, 127}}, {200, {1, 2, 4, 64, 8, 16, 32, 200}}};
  for (const auto& [value, bits] : splits) EXPECT_EQ(ints(tool.splitPermValue(value)), bits) << value;

  // The 64 and 1 are slotted around the existing 8 in display order. The next case shows that bits
  // present in both lists appear once.
  EXPECT_EQ(ints(tool.mergeTwoPermArrWith_and({8}, {64, 1})), (std::vector<std::int64_t>{1, 64, 8}));
  EXPECT_EQ(ints(tool.mergeTwoPermArrWith_and({1, 2, 4, 64}, {1, 2, 4})), (std::vector<std::int64_t>{1, 2, 4, 64}));
  // With nothing to merge in, the first list keeps its own order, even though 8 before 1 is not
  // display order.
  EXPECT_EQ(ints(tool.mergeTwoPermArrWith_and({8, 1}, {})), (std::vector<std::int64_t>{8, 1}));
}

TEST_F(InternalLinkVisitors, PermissionNamesLeaveTheOwnerOut) {
  PXDPermTransferTool tool;
  EXPECT_EQ(tool.getPermNameString(71), "Display/Preview/Download/Copy");
  // Splitting 127 also yields 127 itself, whose single name is "Owner". The joined text must drop
  // that last element.
  EXPECT_EQ(tool.getPermNameString(127), "Display/Preview/Download/Copy/New/Modify/Delete");
  // No permissions means no string at all, not an empty one, so callers have to handle nullopt.
  EXPECT_EQ(tool.getPermNameString(0), std::nullopt);
  EXPECT_EQ(tool.getSinglePermNameWithValue(127), "Owner");
  // 3 is a combination (1 + 2), not a single bit, so it has no name of its own.
  EXPECT_EQ(tool.getSinglePermNameWithValue(3), std::nullopt);
  EXPECT_EQ(tool.getSinglePermNameWithValue(128), std::nullopt);

  auto localise = [this](std::string_view key) { return store->getLocalizableStringForKey_withTable(key); };
  auto limits = [&](int perm, int owner) {
    return InternalLinkRules::permErrorString(ns::Dictionary{{"allowperm", perm}, {"allowowner", owner}}, localise);
  };
  // allowowner appends "Owner" to a partial mask such as 71, but the full mask 127 below reads the
  // same as without it.
  EXPECT_EQ(limits(71, 1), "Display/Preview/Download/Copy/Owner");
  EXPECT_EQ(limits(71, 0), "Display/Preview/Download/Copy");
  EXPECT_EQ(limits(127, 1), "Display/Preview/Download/Copy/New/Modify/Delete");
}

TEST_F(InternalLinkVisitors, AnArchiveLibraryTakesModifyAndDeleteOffByPlace) {
  // 127 loses 16 and 32 (127 - 48 = 79), and 95 has only the 16 to lose (95 - 16 = 79). 71 holds
  // neither. 111 holds 32 without 16 and is expected back unchanged.
  for (const auto& [given, adjusted] : std::vector<std::pair<int, int>>{{127, 79}, {95, 79}, {71, 71}, {111, 111}}) {
    auto t = InternalLinkRules::fallbackTemplate();
    t.set("defaultperm", given);
    EXPECT_EQ(InternalLinkRules::archiveAdjusted(t)["defaultperm"].integerValue(), adjusted) << given;
  }
  EXPECT_EQ(InternalLinkRules::archiveAdjusted(InternalLinkRules::fallbackTemplate())["defaultperm"].integerValue(), 71);
}

TEST_F(InternalLinkVisitors, RowHeightsFollowOwnershipAndBits) {
  struct Case { int owner; std::string id; int allow, deny; std::string inherit; float height; };
  // Heights move in steps of 30. An owner row starts at 146 for the signed-in user, and an
  // inherited path or another user's id makes it 176. Other rows are 176 with one kind of bits and
  // 206 with both. Without bits, an inherited row still gets 176, while a direct one collapses to
  // 0.
  for (const Case& c : std::vector<Case>{{1, kUser, 0, 0, "", 146}, {1, kUser, 0, 0, "gns://A", 176},
                                          {1, "u-other", 0, 0, "", 176}, {0, "u-x", 5, 16, "", 206},
                                          {0, "u-x", 5, 0, "", 176},     {0, "u-x", 0, 16, "", 176},
                                          {0, "u-x", 0, 0, "gns://A", 176}, {0, "u-x", 0, 0, "", 0}}) {
    EXPECT_EQ(entry(c.owner, c.id, c.allow, c.deny, c.inherit)->getModelHeight(), c.height)
        << c.owner << " " << c.id << " " << c.allow << "/" << c.deny << " " << c.inherit;
  }
}

TEST_F(InternalLinkVisitors, AnInheritedEntryNamesTheFolderItComesFrom) {
  const std::string link = std::string(kPrefix) + "Lib/Dir/File";
  EXPECT_EQ(entry(0, "d", 1, 0, "gns://A/B")->transferPathWithInternalPath(link), std::string(kPrefix) + "Lib/Dir");
  EXPECT_EQ(entry(0, "d", 1, 0, "gns://A/B/C")->transferPathWithInternalPath(link), link);
  // A path that is not an ancestor of parentDocid matches no level, leaving the bare prefix. An
  // empty path, checked next, gives an empty string instead.
  EXPECT_EQ(entry(0, "d", 1, 0, "gns://X/B")->transferPathWithInternalPath(link), kPrefix);
  EXPECT_EQ(entry(0, "d", 1, 0, "")->transferPathWithInternalPath(link), "");
  auto single = entry(0, "d", 1, 0, "gns://A");
  // When the document is itself a single level, inheriting from it gives an empty string, unlike
  // the equal but deeper paths above, which give the whole link.
  single->parentDocid = "gns://A";
  EXPECT_EQ(single->transferPathWithInternalPath(link), "");

  auto made = PXDShareInternalLinkModel::linkModelWithDict(ns::Dictionary{{"name", "n"}});
  // Keys absent from the dictionary become usable defaults, an empty string and 0, rather than
  // null values.
  EXPECT_EQ(made->accessortype, ns::Value(""));
  EXPECT_EQ(made->isNewAdded.integerValue(), 0);
  auto copy = entry(1, "u", 5, 16, "gns://A")->copyWithZone();
  EXPECT_EQ(copy->accessorid, ns::Value("u"));
  EXPECT_EQ(copy->prohibitPerm.integerValue(), 16);
  // Copying carries the data fields over but does not work out a height, although this row has
  // both kinds of bits.
  EXPECT_EQ(copy->cellHeight, 0);
}

TEST_F(InternalLinkVisitors, OwnerAndPermissionAnswersMergeByAccessorAndPlace) {
  Rules rules;
  // Four records give two rows. The second u1 folds into the first, which stays direct with an
  // empty inheritpath, and u3 is dropped because its record has no inheritpath key.
  rules.setOwnerDataArrWith({owner("u1"), owner("u1", "gns://A"), owner("u2", "gns://A/B"),
                             ns::Dictionary{{"userid", "u3"}, {"name", "Org/u3"}}},
                            list());
  ASSERT_EQ(ids(rules.visitorArr), (std::vector<std::string>{"u1", "u2"}));
  EXPECT_EQ(rules.visitorArr[0]->inheritpath, ns::Value(""));
  EXPECT_EQ(rules.visitorArr[1]->transferInheritPath, ns::Value(std::string(kPrefix) + "Lib/Dir"));

  rules.setPermDataArrWith({oldPerm("u1", true, 7), oldPerm("d1", true, 7), oldPerm("d1", false, 32),
                            oldPerm("d1", true, 1, "gns://A"), oldPerm("x", true, 7, "", ""),
                            oldPerm("x", true, 7, "", "group"),
                            ns::Dictionary{{"accessortype", "user"}, {"accessorid", "u9"}, {"isallowed", 1}}},
                           list());
  ASSERT_EQ(ids(rules.visitorArr), (std::vector<std::string>{"u1", "u2", "d1", "d1"}));
  EXPECT_EQ(rules.visitorArr[0]->isOwner.integerValue(), 1);
  EXPECT_EQ(rules.visitorArr[0]->allowPerm.integerValue(), 7);
  EXPECT_EQ(rules.visitorArr[0]->time.integerValue(), -1);
  EXPECT_EQ(rules.visitorArr[2]->allowPerm.integerValue(), 7);
  EXPECT_EQ(rules.visitorArr[2]->prohibitPerm.integerValue(), 32);
  EXPECT_EQ(rules.visitorArr[2]->cellHeight, 206);
  EXPECT_EQ(rules.visitorArr[3]->transferInheritPath, ns::Value(std::string(kPrefix) + "Lib"));
  // The elements are shared pointers, so this compares identity: both lists hold the same row
  // objects, and a change made through one is seen through the other.
  EXPECT_EQ(rules.originalVisitorArr, rules.visitorArr);

  Rules newer;
  // In the newer form inheritpath already consists of names, so it is only put behind the prefix.
  // An empty one gives the prefix alone. The context flag has to match the record form.
  newer.setPermDataArrWith({newPerm("d1", 5, 0), newPerm("d2", 0, 16, "Lib/Dir")}, list(true));
  ASSERT_EQ(newer.visitorArr.size(), 2u);
  EXPECT_EQ(newer.visitorArr[0]->transferInheritPath, ns::Value(kPrefix));
  EXPECT_EQ(newer.visitorArr[1]->transferInheritPath, ns::Value(std::string(kPrefix) + "Lib/Dir"));
  EXPECT_EQ(newer.visitorArr[1]->prohibitPerm.integerValue(), 16);
}

TEST_F(InternalLinkVisitors, ChosenVisitorsComeFirstNewestOnTopUnlessSkipped) {
  const ns::Dictionary t = InternalLinkRules::fallbackTemplate();
  Rules rules;
  rules.setPermDataArrWith({oldPerm("R", true, 7), oldPerm("D", true, 1, "gns://A")}, list());
  // R is skipped because it already has a direct row. D has only an inherited one, so it gets a
  // new direct row. Each addition goes on top, which reverses the order of choice.
  EXPECT_TRUE(rules.setPermWithSelected({chosen("A"), chosen("B"), chosen("C"), chosen("R"), chosen("D")}, t, -1, list()));
  EXPECT_EQ(ids(rules.visitorArr), (std::vector<std::string>{"D", "C", "B", "A", "R", "D"}));
  EXPECT_EQ(ids(rules.originalVisitorArr), ids(rules.visitorArr));
  // A reference into the vector, so it must not be used after a call that may insert rows, such as
  // the last one on this list.
  const Row& a = rules.visitorArr[3];
  EXPECT_EQ(a->allowPerm.integerValue(), 71);
  EXPECT_EQ(a->prohibitPerm.integerValue(), 0);
  EXPECT_EQ(a->isOwner.integerValue(), 0);
  EXPECT_EQ(a->isNewAdded.integerValue(), 1);
  EXPECT_EQ(a->time.integerValue(), -1);
  EXPECT_EQ(a->transferInheritPath, ns::Value(""));
  // A now has a direct row, so nothing is added and the result is false.
  EXPECT_FALSE(rules.setPermWithSelected({chosen("A")}, t, -1, list()));

  // The signed-in user is skipped only beside an owner row.
  Rules withOwner;
  // The owner row belongs to someone else, so the refusal below cannot come from matching an
  // existing row of the same id.
  withOwner.setOwnerDataArrWith({owner("u-boss")}, list());
  EXPECT_FALSE(withOwner.setPermWithSelected({chosen(kUser)}, t, -1, list()));
  Rules plain;
  EXPECT_TRUE(plain.setPermWithSelected({chosen(kUser)}, t, -1, list()));
  EXPECT_EQ(ids(plain.visitorArr), (std::vector<std::string>{kUser}));
}

TEST_F(InternalLinkVisitors, AChosenVisitorExpiresAt2359OnTheLastDay) {
  ns::DateFormatter format;
  format.setDateFormat("yyyy-MM-dd HH:mm:ss");
  // Dereferences the parse result, so every text passed in must fit the pattern above, seconds
  // included.
  auto at = [&](const char* text) { return *format.dateFromString(text); };
  auto expiry = [&](bool limit, int days, const char* now) {
    const ns::Dictionary t{{"limitexpiredays", limit ? 1 : 0}, {"allowexpiredays", days}};
    return InternalLinkRules::newVisitorExpiry(t, at(now), "yyyy-MM-dd HH:mm");
  };
  // Expiry is counted in microseconds since 1970. The cast comes before the multiplication to keep
  // the arithmetic in whole numbers.
  auto micro = [&](const char* text) { return static_cast<std::int64_t>(at(text).timeIntervalSince1970()) * 1000000; };
  EXPECT_EQ(expiry(false, -1, "2026-03-01 10:00:00"), -1);
  // Today counts as the first day, so 7 days from March 1 end on March 7, and 1 day ends the same
  // evening.
  EXPECT_EQ(expiry(true, 7, "2026-03-01 10:00:00"), micro("2026-03-07 23:59:00"));
  EXPECT_EQ(expiry(false, 7, "2026-03-01 10:00:00"), micro("2026-03-07 23:59:00"));
  EXPECT_EQ(expiry(true, 1, "2026-03-01 10:00:00"), micro("2026-03-01 23:59:00"));
  // 45 days end on March 30, the date a 30-day term would give.
  EXPECT_EQ(expiry(true, 45, "2026-03-01 10:00:00"), micro("2026-03-30 23:59:00"));
  // At 23:59:30 today's 23:59 has already passed, so the result is a full 7 days after now, with
  // the seconds kept.
  EXPECT_EQ(expiry(true, 7, "2026-03-01 23:59:30"), micro("2026-03-08 23:59:30"));
}

TEST_F(InternalLinkVisitors, SavedEntriesTakeTheFormOfTheService) {
  auto saved = [&](bool newPort) {
    // One row for each case: an owner, allow only, deny only, both, and neither.
    std::vector<Row> rows = {entry(1, "o", 127, 0), entry(0, "a", 5, 0), entry(0, "b", 0, 16), entry(0, "c", 5, 16),
                             entry(0, "d", 0, 0)};
    rows[1]->inheritpath = ns::Value();
    // These pointers are borrowed from rows, which must stay alive during the call. They are
    // non-const because savedEntries writes to the rows: the null inheritpath set above is an
    // empty string afterwards.
    std::vector<InternalLinkRules::VisitorFields*> fields;
    for (auto& r : rows) fields.push_back(r.get());
    auto out = InternalLinkRules::savedEntries(fields, newPort);
    EXPECT_EQ(rows[1]->inheritpath, ns::Value(""));
    return out;
  };
  const auto older = saved(false);
  ASSERT_EQ(older.owners.size(), 1u);
  EXPECT_EQ(older.owners[0]["userid"], ns::Value("o"));
  std::vector<std::string> forms;
  for (const auto& p : older.permissions)
    forms.push_back(p["accessorid"].stringValue() + (p["isallowed"].boolValue() ? "+" : "-") + p["permvalue"].stringValue());
  // In the older form c splits into an allow and a deny record, and d, having no bits, produces
  // none. The owner appears only under owners.
  EXPECT_EQ(forms, (std::vector<std::string>{"a+5", "b-16", "c+5", "c-16"}));
  // isallowed has to be a real boolean here, not the 1 or 0 used in the incoming records.
  EXPECT_TRUE(older.permissions[0]["isallowed"].isBool());
  EXPECT_EQ(older.permissions[0]["inheritpath"], ns::Value(""));

  const auto newer = saved(true);
  forms.clear();
  for (const auto& p : newer.permissions)
    forms.push_back(p["accessorid"].stringValue() + p["allowvalue"].stringValue() + "/" + p["denyvalue"].stringValue());
  // The newer form writes one record per row, so d is kept with 0/0.
  EXPECT_EQ(forms, (std::vector<std::string>{"a5/0", "b0/16", "c5/16", "d0/0"}));
}

TEST_F(InternalLinkVisitors, AConflictNamesEachVisitorOnceAndIsCut) {
  auto named = [](const std::string& id, const std::string& name) {
    return PXDShareInternalLinkModel::linkModelWithDict(ns::Dictionary{{"accessorid", id}, {"name", name}});
  };
  std::vector<Row> rows = {named("1", "Org/X"), named("2", "Org/Dept/Y"), named("3", "Z"), named("4", "Org/X")};
  std::vector<const InternalLinkRules::VisitorFields*> fields;
  for (auto& r : rows) fields.push_back(r.get());
  const ns::Value answer = ns::Dictionary{{"detail", ns::Dictionary{{"conflicts", ns::Dictionary{{"accessorids", ns::Array{"1", "2", "4"}}}}}}};
  // Only the last part of each name is shown. Ids 1 and 4 both reduce to X, which is listed once,
  // and 3 is not among the conflicts.
  EXPECT_EQ(InternalLinkRules::conflictNames(fields, InternalLinkRules::conflictAccessorIds(answer)), "X、Y");

  std::vector<Row> longer = {named("1", "一二三四五六"), named("2", "七八九十甲乙"), named("3", "丙")};
  fields.clear();
  for (auto& r : longer) fields.push_back(r.get());
  // The joined names come to 15 characters. The first 10, separator included, are kept before the
  // dots. The count is in characters, not bytes, so no multi-byte character is split.
  EXPECT_EQ(InternalLinkRules::conflictNames(fields, ns::Array{"1", "2", "3"}), "一二三四五六、七八九...");
}

TEST_F(InternalLinkVisitors, TheLinkTextNamesTheEntryFromItsLibraryDown) {
  // The root node's name, "records", must not show up in the link; the text starts at the library
  // below it.
  auto top = node("gns://", "records", -1);
  auto lib = node("gns://A", "Lib", -1, top);
  auto dir = node("gns://A/B", "Dir", -1, lib);
  auto file = node("gns://A/B/C", "File", 5, dir);
  EXPECT_EQ(InternalLinkRules::linkText(file, PXDData::makeInternalLinkPrefix()), std::string(kPrefix) + "Lib/Dir/File");

  // A search hit whose chain is incomplete: the search record's parent path.
  auto found = node("gns://A/B/C", "File", 5, node("gns://A/B", "Dir", -1, node("gns://", "records", -1)));
  auto search = treerecords::insert<SearchDocDetail>(context);
  // The chain above jumps from Dir straight to the root, so Lib can only come from this path. Its
  // scheme is removed and the entry's own name is appended.
  search->setParentpath("gns://Lib/Dir");
  found->docDetail()->setSearchDocDetail(search);
  EXPECT_EQ(InternalLinkRules::linkText(found, "p://"), "p://Lib/Dir/File");

  // Failing that, the stored path after "://".
  auto stored = node("gns://A/B/C", "File", 5);
  // This path already ends with the entry's name, so nothing is appended to it.
  stored->docDetail()->setPath("gns://Lib/Dir/File");
  EXPECT_EQ(InternalLinkRules::linkText(stored, "p://"), "p://Lib/Dir/File");
}

}  // namespace
