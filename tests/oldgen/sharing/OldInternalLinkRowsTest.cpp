// The old internal-link screen's rows: the entry's height and inherited
// path for the old signed-in user and prefix, the card the old cell draws,
// the old permission tool's names and the link text view's menu.
#include <gtest/gtest.h>

#include <cfloat>

#include "oldgen/screens/sharing/InterLinkTxtView.h"
#include "oldgen/screens/sharing/KMPermTransferTool.h"
#include "oldgen/screens/sharing/KMShareInternalLinkModel.h"
#include "oldgen/screens/sharing/KMSharelnternalLinkCell.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/sharing/OldSharingFixture.h"

namespace {

using Entry = std::shared_ptr<KMShareInternalLinkModel>;

std::vector<std::int64_t> ints(const ns::Array& list) {
  std::vector<std::int64_t> out;
  for (const auto& v : list) out.push_back(v.integerValue());
  return out;
}

class OldInternalLinkRows : public OldSharingFixture {
 protected:
  static constexpr const char* kPrefix = "corvane-old://link/";
  static constexpr const char* kDocument = "gns://A1/B2/C3/D4";

  void SetUp() override {
    OldSharingFixture::SetUp();
    store().setServerConfigDic(ns::Dictionary{{"internal_link_prefix", kPrefix}});
    me = *KMRequestManager::sharedManager()->userID();
    viewtest::usePhone();
  }
  void TearDown() override {
    viewtest::usePhone();
    OldSharingFixture::TearDown();
  }
  static std::string text(std::string_view key) {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }
  static Entry entry(int owner, const std::string& id, int allow, int deny, const std::string& inherit,
                     ns::Value time = -1) {
    auto e = KMShareInternalLinkModel::linkModelWithDict(ns::Dictionary{{"isOwner", owner},
                                                                        {"accessorid", id},
                                                                        {"name", "Org/Team/" + id},
                                                                        {"inheritpath", inherit},
                                                                        {"time", time},
                                                                        {"parentDocid", kDocument}});
    if (allow) e->allowPerm = allow;
    if (deny) e->prohibitPerm = deny;
    e->transferInheritPath = std::string(kPrefix) + std::string(60, 'x');
    return e;
  }
  // A cell as the screen makes it, laid out once.
  static std::shared_ptr<KMSharelnternalLinkCell> laidOut(const Entry& e, ns::Dictionary linkTemplate = {}) {
    auto cell = KMSharelnternalLinkCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cell");
    cell->setTempDic(std::move(linkTemplate));
    cell->setModel(e);
    cell->setFrame(ui::RectMake(0, 0, 400, 300));
    cell->layoutSubviews();
    return cell;
  }

  std::string me;
};

TEST_F(OldInternalLinkRows, RowHeightsAreTheOldUsersCardsPlusTheGap) {
  struct Case { const char* name; int owner; bool mine; int allow, deny; const char* inherit; float height; };
  for (const Case& c : std::vector<Case>{{"own ownership", 1, true, 0, 0, "", 146},
                                          {"own inherited ownership", 1, true, 0, 0, "gns://A1", 176},
                                          {"another owner", 1, false, 0, 0, "", 176},
                                          {"allowed and denied", 0, false, 7, 32, "", 206},
                                          {"allowed", 0, false, 7, 0, "", 176},
                                          {"denied", 0, false, 0, 32, "", 176},
                                          {"inherited without bits", 0, false, 0, 0, "gns://A1", 176},
                                          {"nothing", 0, false, 0, 0, "", 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entry(c.owner, c.mine ? me : "u-other", c.allow, c.deny, c.inherit)->getModelHeight(), c.height);
  }
  // An entry of an empty dictionary is a visitor without anything.
  auto empty = KMShareInternalLinkModel::linkModelWithDict(ns::Dictionary{});
  EXPECT_EQ(empty->accessortype, ns::Value(""));
  EXPECT_EQ(empty->isOpenPath.integerValue(), 0);
  EXPECT_EQ(empty->getModelHeight(), 0);
}

TEST_F(OldInternalLinkRows, TheInheritedPathNamesTheFolderByTheOldPrefix) {
  const std::string names = "Team/Plans/2020/report.docx";
  const std::string link = std::string(kPrefix) + names;
  struct Case { const char* inherit; const char* document; std::string path; };
  for (const Case& c : std::vector<Case>{{"gns://A1/B2", kDocument, std::string(kPrefix) + "Team/Plans"},
                                          {"gns://A1/B2/C3/D4", kDocument, link},
                                          {"gns://Z9/B2", kDocument, kPrefix},
                                          {"", kDocument, ""},
                                          {"gns://A1/B2/C3/D4/E5", kDocument, link},
                                          {"gns://A1", "gns://A1", ""}}) {
    SCOPED_TRACE(c.inherit);
    auto e = entry(0, "d", 1, 0, c.inherit);
    e->parentDocid = c.document;
    EXPECT_EQ(e->transferPathWithInternalPath(link), c.path);
  }
}

// Names joined so far still empty take no "/" before the next name; once a
// name stands there, every name follows a "/".
TEST_F(OldInternalLinkRows, TheInheritedPathPutsNoSlashBeforeANameWhileItIsStillEmpty) {
  struct Case {
    const char* names;
    const char* inherit;
    const char* path;
  };
  for (const Case& c : std::vector<Case>{{"/Plans/2020/report.docx", "gns://A1/B2", "Plans"},
                                          {"//2020/report.docx", "gns://A1/B2/C3", "2020"},
                                          {"/Plans/2020/report.docx", "gns://A1", ""},
                                          {"Team//2020/report.docx", "gns://A1/B2/C3", "Team//2020"}}) {
    SCOPED_TRACE(c.names);
    auto e = entry(0, "d", 1, 0, c.inherit);
    e->parentDocid = kDocument;
    EXPECT_EQ(e->transferPathWithInternalPath(std::string(kPrefix) + c.names), std::string(kPrefix) + c.path);
  }
}

TEST_F(OldInternalLinkRows, ACopyKeepsTheValuesAndStartsWithoutDisplayFields) {
  auto listed = entry(0, "u-1", 7, 32, "gns://A1", ns::Value(1700000000000000));
  listed->cellHeight = 176;
  listed->isNewAdded = 1;
  auto copy = listed->copy();
  EXPECT_NE(copy, listed);
  EXPECT_EQ(copy->cellHeight, 0);
  EXPECT_TRUE(copy->transferInheritPath.isNil());
  EXPECT_TRUE(copy->isNewAdded.isNil());
  for (auto field : {&KMShareInternalLinkModel::isOwner, &KMShareInternalLinkModel::name,
                     &KMShareInternalLinkModel::time, &KMShareInternalLinkModel::allowPerm,
                     &KMShareInternalLinkModel::prohibitPerm, &KMShareInternalLinkModel::inheritpath,
                     &KMShareInternalLinkModel::accessorid, &KMShareInternalLinkModel::accessortype,
                     &KMShareInternalLinkModel::parentDocid})
    EXPECT_EQ((*copy).*field, (*listed).*field);
}

TEST_F(OldInternalLinkRows, CardsFollowTheEntryKind) {
  struct Case { const char* name; int owner; bool mine; int allow, deny; const char* inherit; double card; bool details, fold; };
  for (const Case& c : std::vector<Case>{{"own ownership", 1, true, 0, 0, "", 126, false, false},
                                          {"another owner", 1, false, 0, 0, "", 156, true, false},
                                          {"inherited owner", 1, false, 0, 0, "gns://A1", 156, false, true},
                                          {"allowed and denied", 0, false, 7, 32, "", 186, true, false},
                                          {"denied only", 0, false, 0, 32, "", 156, true, false},
                                          {"inherited visitor", 0, false, 3, 0, "gns://A1", 156, false, true}}) {
    SCOPED_TRACE(c.name);
    auto e = entry(c.owner, c.mine ? me : "u-other", c.allow, c.deny, c.inherit);
    auto cell = laidOut(e);
    EXPECT_EQ(cell->bgView()->frame().height(), c.card);
    EXPECT_EQ(cell->bgView()->frame().height() + 20, e->getModelHeight());
    EXPECT_EQ(cell->deleteButton() != nullptr, c.details);
    EXPECT_EQ(cell->foldIndicator() != nullptr, c.fold);
  }
}

TEST_F(OldInternalLinkRows, OnThePadTheCardIs301WideAndThePathMeasured271) {
  viewtest::usePad();
  auto cell = laidOut(entry(0, "u", 1, 0, "gns://A1"));
  EXPECT_EQ(cell->bgView()->frame().width(), 301);
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(17);
  const float at271 = static_cast<float>(
      ui::boundingRectWithSize(std::string(kPrefix) + std::string(60, 'x'), {271, FLT_MAX}, style).height);
  EXPECT_FLOAT_EQ(cell->getOpenSize(), at271);
  // Opening the path grows the row by the path and 10.
  auto e = cell->model();
  cell->showInheritPath(nullptr);
  EXPECT_FLOAT_EQ(e->cellHeight, at271 + e->getModelHeight() + 10.0f);
  cell->showInheritPath(nullptr);
  EXPECT_EQ(e->cellHeight, e->getModelHeight());
}

TEST_F(OldInternalLinkRows, ValuesShowTheRefusalThePermanenceAndTheOldDay) {
  const ns::Dictionary linkTemplate{{"allowperm", "71"}};
  auto refused = laidOut(entry(0, "u", 0, 71, ""), linkTemplate);
  EXPECT_EQ(refused->prohibitAuth()->text(), text("拒绝访问"));
  auto named = laidOut(entry(0, "u", 0, 3, ""), linkTemplate);
  EXPECT_EQ(named->prohibitAuth()->text(), KMPermTransferTool().getPermNameString(3).value());
  EXPECT_EQ(named->timeLabel()->text(), text("永久有效"));

  // Any other time, 0 too, is the day it falls on in the old pattern.
  for (std::int64_t time : {std::int64_t{0}, std::int64_t{1700000000123456}}) {
    auto dated = laidOut(entry(0, "u", 7, 0, "", ns::Value(time)));
    ns::DateFormatter formatter;
    formatter.setDateFormat(text("yyyy-MM-dd"));
    EXPECT_EQ(dated->timeLabel()->text(),
              text("至") + formatter.stringFromDate(KMData::getDateFromNumberTime(ns::Value(time))));
  }
}

TEST_F(OldInternalLinkRows, ASecondLayoutPassLeavesOneCardAndTheCallbacksGetTheCell) {
  auto cell = laidOut(entry(0, "u", 7, 0, ""));
  cell->setFrame(ui::RectMake(0, 0, 320, 300));
  cell->layoutSubviews();
  std::size_t cards = 0;
  for (const auto& view : cell->contentView()->subviews()) cards += view == cell->bgView();
  EXPECT_EQ(cards, 1u);
  EXPECT_EQ(cell->contentView()->subviews().size(), 1u);

  std::vector<std::string> calls;
  auto note = [&](const char* what) {
    return [&, what](const std::shared_ptr<KMSharelnternalLinkCell>& from) {
      calls.push_back(std::string(what) + (from == cell ? "" : " (another cell)"));
    };
  };
  cell->setDeleteVisitorBlock(note("delete"));
  cell->setPermSettingBlock(note("settings"));
  cell->setShowInheritPathBlock(note("path"));
  cell->deleteButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  cell->actionButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  auto inherited = laidOut(entry(0, "u", 7, 0, "gns://A1"));
  cell->setModel(inherited->model());
  cell->layoutSubviews();
  cell->actionButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(calls, (std::vector<std::string>{"delete", "settings", "path"}));
}

TEST_F(OldInternalLinkRows, NamesListCopyBeforeCreateInTheOldTexts) {
  KMPermTransferTool tool;
  EXPECT_EQ(ints(tool.splitPermValue(64)), (std::vector<std::int64_t>{64}));
  EXPECT_EQ(ints(tool.splitPermValue(65)), (std::vector<std::int64_t>{1, 64}));
  EXPECT_EQ(ints(tool.splitPermValue(72)), (std::vector<std::int64_t>{64, 8}));
  EXPECT_EQ(tool.getPermNameString(72), text("复制") + "/" + text("新建"));
  EXPECT_EQ(tool.getPermNameString(0), std::nullopt);
  // Above 127 the value itself has no name: only the seven are named.
  EXPECT_EQ(tool.transferValueToName(200).size(), 7u);
  EXPECT_EQ(tool.getPermNameString(200), tool.getPermNameString(127));
}

TEST_F(OldInternalLinkRows, TheLinkTextViewOffersCopyAlone) {
  auto view = InterLinkTxtView::initWithFrame(ui::RectMake(0, 0, 200, 40));
  EXPECT_TRUE(view->canPerformAction_withSender("copy:", nullptr));
  for (const char* action : {"cut:", "paste:", "select:", "selectAll:", "_lookup:", "_share:"})
    EXPECT_FALSE(view->canPerformAction_withSender(action, nullptr)) << action;
}

}  // namespace
