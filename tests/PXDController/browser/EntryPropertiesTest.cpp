// The folder screen's properties on the local Corvane: the four chains (a
// file, a folder, a library, a selection), what each hands the properties
// screen, the sums of a selection (never the recycled bytes), and how a
// failed or body-less step ends the flow.
#include <set>

#include "common/browser/EntryActions.h"
#include "common/router/RouterObjects.h"
#include "tests/PXDController/browser/EntryMarksFixture.h"
#include "tests/PXDController/browser/PropertiesStepAnswers.h"

namespace browsertest {
namespace {

constexpr std::int64_t kPropertiesRow = static_cast<std::int64_t>(browser::PanelRow::WatermarkOrProperties);

class EntryPropertiesTest : public EntryMarksFixture {
 protected:
  void SetUp() override {
    EntryMarksFixture::SetUp();
    for (auto* service : {&server().korp(), &server().vlsp()})
      service->observeAnswers([this](const corvane::test::ServerRequest& r, const corvane::test::ServerResponse&) {
        static const std::set<std::string> kinds = {"/file attribute", "/dir attribute", "/auth1 getconfig",
                                                    "/autolock getlockinfo", "/file metadata", "/dir size"};
        const std::string kind = r.resource + " " + r.apiMethod();
        if (!kinds.contains(kind)) return;
        std::lock_guard lock(chainMutex_);
        chain_.push_back(kind + " " + r.json["docid"].stringValue());
      });
  }
  // The calls of the chain, in the order they were answered.
  std::vector<std::string> chainRequests() {
    std::lock_guard lock(chainMutex_);
    return chain_;
  }
  void clearCalls() {
    {
      std::lock_guard lock(chainMutex_);
      chain_.clear();
    }
    server().vlsp().clearRequests();
    server().korp().clearRequests();
    targets.calls.clear();
  }
  // The properties row of the open panel chosen; everything answered.
  void chooseProperties() {
    tapPanelItem(kPropertiesRow);
    settleAll();
  }
  const RouterCall* shown() const { return opened("PXDPropertyViewController"); }
  static std::vector<std::string> keysOf(const ns::Dictionary& d) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : d) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  // The server's size answer for an entry, as the client would get it.
  struct Sums {
    std::int64_t dirnum = 0, filenum = 0, totalsize = 0;
  };
  static Sums sumsOf(const ns::Value& size) {
    return {size["dirnum"].integerValue(), size["filenum"].integerValue(), size["totalsize"].integerValue()};
  }
  std::int64_t sizeOf(const std::string& path) { return org().entryAtNamePath(path)->size(); }

  std::mutex chainMutex_;
  std::vector<std::string> chain_;
};

TEST_F(EntryPropertiesTest, OneFileGathersAttributesLevelsLockMetadataAndItsOwnSize) {
  auto documents = openDocuments();
  const std::string readme = docid("Alice/Documents/readme.txt");
  auto panel = panelFor(documents, "readme.txt");
  waitForLockState(panel);
  clearCalls();
  chooseProperties();
  EXPECT_EQ(chainRequests(), (std::vector<std::string>{"/file attribute " + readme, "/auth1 getconfig ",
                                                       "/autolock getlockinfo " + readme, "/file metadata " + readme}));
  const RouterCall* call = shown();
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  EXPECT_EQ(keysOf(p), (std::vector<std::string>{"attribute", "documentIcon", "lock", "metadata", "object", "size"}));
  EXPECT_EQ(routerRecordOf<DocRelation>(p.get("object")), documents->selDocRelation());
  EXPECT_EQ(p.get("attribute")["creator"], ns::Value("Alice"));
  EXPECT_EQ(p.get("lock")["islocked"], ns::Value(false));
  EXPECT_EQ(p.get("metadata")["docid"], ns::Value(readme));
  EXPECT_EQ(keysOf(p.get("size").dictionary()), (std::vector<std::string>{"dirnum", "filenum", "totalsize"}));
  const Sums sums = sumsOf(p.get("size"));
  EXPECT_EQ(sums.dirnum, 0);
  EXPECT_EQ(sums.filenum, 1);
  EXPECT_EQ(sums.totalsize, sizeOf("Alice/Documents/readme.txt"));
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(documents->tableView()->cellForRowAtIndexPath({0, rowOf(documents, "readme.txt")}));
  ASSERT_TRUE(row);
  ASSERT_TRUE(routerImageOf(p.get("documentIcon")));
  EXPECT_EQ(pictureName(routerImageOf(p.get("documentIcon"))), pictureName(row->leftImageView()->image()));
  EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
  EXPECT_EQ(documents->navigationController()->topViewController(), call->screen);
  EXPECT_TRUE(atRest(documents));
  ASSERT_TRUE(store->dicCsflevelenum());
  EXPECT_EQ(ns::Value(*store->dicCsflevelenum()), server().serverConfig().get("csf_level_enum"));

  // The levels are kept: the next file skips them.
  documents->navigationController()->popViewControllerAnimated(false);
  ui::Automation::finishAnimations();
  panel = panelFor(documents, "plan.docx");
  waitForLockState(panel);
  clearCalls();
  chooseProperties();
  const std::string plan = docid("Alice/Documents/plan.docx");
  EXPECT_EQ(chainRequests(), (std::vector<std::string>{"/file attribute " + plan, "/autolock getlockinfo " + plan,
                                                       "/file metadata " + plan}));
  EXPECT_TRUE(shown());
}

TEST_F(EntryPropertiesTest, AFolderAskesItsAttributesAndSizeAndALibraryOnlyItsSize) {
  auto alice = openByTaps({"Alice"});
  const std::string documentsID = docid("Alice/Documents");
  panelFor(alice, "Documents");
  clearCalls();
  chooseProperties();
  EXPECT_EQ(chainRequests(), (std::vector<std::string>{"/dir attribute " + documentsID, "/dir size " + documentsID}));
  const RouterCall* folder = shown();
  ASSERT_TRUE(folder);
  const ns::Dictionary& p = folder->params.dictionary();
  EXPECT_EQ(keysOf(p), (std::vector<std::string>{"attribute", "documentIcon", "object", "size"}));
  const Sums sums = sumsOf(p.get("size"));
  EXPECT_EQ(sums.filenum, 2);
  EXPECT_EQ(sums.totalsize, sizeOf("Alice/Documents/readme.txt") + sizeOf("Alice/Documents/plan.docx"));

  alice->navigationController()->popViewControllerAnimated(false);
  ui::Automation::finishAnimations();
  ui::Automation::tap(alice->backButton());
  ui::Automation::finishAnimations();
  auto root = top();
  ASSERT_TRUE(root->isTopMostFloor());
  auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(root->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  ui::Automation::tap(cell->moreButton());
  ui::Automation::finishAnimations();
  clearCalls();
  chooseProperties();
  const auto sent = chainRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent.front().starts_with("/dir size ")) << sent.front();
  const RouterCall* lib = shown();
  ASSERT_TRUE(lib);
  EXPECT_EQ(keysOf(lib->params.dictionary()), (std::vector<std::string>{"documentIcon", "size"}));
}

// Two folders and a file, one folder holding recycled bytes: the sums are
// the folders' answers and the file's own record, without "recyclesize".
TEST_F(EntryPropertiesTest, ASelectionSumsTheFoldersAnswersAndTheFilesSizesButNoRecycledBytes) {
  const std::int64_t recycled = sizeOf("Alice/Documents/plan.docx");
  ASSERT_TRUE(org().recycle(docid("Alice/Documents/plan.docx")));
  auto alice = openByTaps({"Alice"});
  panelForSelection(alice, {"Documents", "notes.txt", "Photos"});
  clearCalls();
  chooseProperties();
  EXPECT_EQ(chainRequests(), (std::vector<std::string>{"/dir size " + docid("Alice/Documents"),
                                                       "/dir size " + docid("Alice/Photos")}));
  auto answers = server().vlsp().requestsFor("/dir", "size");
  ASSERT_EQ(answers.size(), 2u);
  const RouterCall* call = shown();
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  EXPECT_EQ(keysOf(p), (std::vector<std::string>{"size"}));
  EXPECT_EQ(keysOf(p.get("size").dictionary()), (std::vector<std::string>{"dirnum", "filenum", "totalsize"}));
  const Sums sums = sumsOf(p.get("size"));
  EXPECT_EQ(sums.filenum, 3);
  EXPECT_EQ(sums.dirnum, 0);
  EXPECT_EQ(sums.totalsize, sizeOf("Alice/Documents/readme.txt") + sizeOf("Alice/notes.txt") +
                                sizeOf("Alice/Photos/team.jpg"));
  EXPECT_GT(recycled, 0);
  EXPECT_FALSE(alice->isMultiSelectMode());
  EXPECT_TRUE(atRest(alice));
}

struct StepEndCase {
  const char* name;
  const char* resource;
  const char* method;
  bool korp;
  bool failure;  // else 200 without a body
  // The person is told: the server's refusal, or attributes that are none.
  bool told;
};
const StepEndCase kStepEnds[] = {
    {"LockHolderFails", "/autolock", "getlockinfo", true, true, true},
    {"AttributesFail", "/file", "attribute", false, true, true},
    {"AttributesWithoutBody", "/file", "attribute", false, false, true},
    {"LockHolderWithoutBody", "/autolock", "getlockinfo", true, false, false},
    {"MetadataWithoutBody", "/file", "metadata", false, false, false},
};
void PrintTo(const StepEndCase& c, std::ostream* os) { *os << c.name; }

class PropertiesStepEndTest : public EntryPropertiesTest, public testing::WithParamInterface<StepEndCase> {};

TEST_P(PropertiesStepEndTest, AFailedOrBodilessStepEndsTheFlowWithoutTheScreen) {
  const StepEndCase& c = GetParam();
  auto& service = c.korp ? server().korp() : server().vlsp();
  auto documents = openDocuments();
  auto panel = panelForSelection(documents, {"readme.txt"});
  waitForLockState(panel);
  if (c.failure)
    service.answerError(c.resource, c.method, 500, 500000, "broken");
  else
    service.on(c.resource, c.method, [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.text("", "application/json");
    });
  performer->calls.clear();
  clearCalls();
  chooseProperties();
  EXPECT_FALSE(shown());
  EXPECT_FALSE(chainRequests().empty());
  EXPECT_EQ(!reports().empty(), c.told) << testing::PrintToString(reports());
  EXPECT_FALSE(documents->isMultiSelectMode());
  EXPECT_TRUE(documents->selectedDocumentArray().empty());
  EXPECT_TRUE(atRest(documents)) << "the overlay goes";
}

INSTANTIATE_TEST_SUITE_P(Steps, PropertiesStepEndTest, testing::ValuesIn(kStepEnds),
                         [](const testing::TestParamInfo<StepEndCase>& info) { return std::string(info.param.name); });

// Each step's answer read by its own rule (PropertiesStepAnswers.h).
void PrintTo(const StepAnswerCase& c, std::ostream* os) { *os << c.name; }

class PropertiesStepAnswerTest : public EntryPropertiesTest, public testing::WithParamInterface<StepAnswerCase> {};

TEST_P(PropertiesStepAnswerTest, EachStepReadsItsAnswerByItsOwnRule) {
  const StepAnswerCase& c = GetParam();
  auto& service = c.korp ? server().korp() : server().vlsp();
  auto documents = openDocuments();
  auto panel = panelForSelection(documents, {"readme.txt"});
  waitForLockState(panel);
  const std::string body = c.body;
  service.on(c.resource, c.method, [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text(body, "application/json");
  });
  performer->calls.clear();
  clearCalls();
  chooseProperties();
  EXPECT_EQ(!reports().empty(), c.told) << testing::PrintToString(reports());
  EXPECT_TRUE(atRest(documents)) << "the overlay goes";
  ASSERT_EQ(shown() != nullptr, c.shows);
  if (!c.shows) return;
  expectStepStored(shown()->params.dictionary(), c);
}

INSTANTIATE_TEST_SUITE_P(Steps, PropertiesStepAnswerTest, testing::ValuesIn(kStepAnswers),
                         [](const testing::TestParamInfo<StepAnswerCase>& info) { return std::string(info.param.name); });

// A folder's size answered 200 without a size would make the sum wrong: it is
// told as the server's failure and no properties show.
// Only a 200 is a folder's size: a size under 201 is told as well.
TEST_F(EntryPropertiesTest, AFolderAnsweredWithoutASizeIsToldAndNoPropertiesShow) {
  const std::pair<std::string, int> answers[] = {{"", 200},
                                                 {"{}", 200},
                                                 {"<html></html>", 200},
                                                 {R"({"errcode": 500001, "errmsg": "x"})", 200},
                                                 {R"({"dirnum": 0, "filenum": 1, "totalsize": 5})", 201}};
  for (const auto& [body, status] : answers) {
    SCOPED_TRACE(body + " under " + std::to_string(status));
    server().vlsp().on("/dir", "size",
                       [body, status](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                         out.text(body, "application/json", status);
                       });
    auto alice = openByTaps({"Alice"});
    panelForSelection(alice, {"Documents", "notes.txt"});
    performer->calls.clear();
    clearCalls();
    chooseProperties();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(reports().empty());
    EXPECT_TRUE(atRest(alice)) << "the overlay goes";
    // An alert of the last round would keep the next from asking.
    PXDData::sharedInstance()->setIsAlertAppeared(false);
  }
}

// The classification step by its own rule (PropertiesStepAnswers.h).
TEST_F(EntryPropertiesTest, TheLevelsStepGoesOnForAny200AndEndsOnAFailedExchange) {
  auto documents = openDocuments();
  const corvane::test::RouteRule levels = server().korp().routeRow("/auth1", "getconfig");
  for (const LevelAnswerCase& c : kLevelAnswers) {
    SCOPED_TRACE(c.name);
    store->setDicCsflevelenum(std::nullopt);
    panelFor(documents, "readme.txt");
    settleAll();
    server().korp().faultRoute(levels, c.fault);
    performer->calls.clear();
    clearCalls();
    chooseProperties();
    server().korp().clearFaults();
    const std::string readme = docid("Alice/Documents/readme.txt");
    std::vector<std::string> chain{"/file attribute " + readme, "/auth1 getconfig "};
    if (c.goesOn) chain.insert(chain.end(), {"/autolock getlockinfo " + readme, "/file metadata " + readme});
    if (c.fault != corvane::test::AnswerFault::CutMidway) EXPECT_EQ(chainRequests(), chain);
    EXPECT_EQ(shown() != nullptr, c.goesOn);
    EXPECT_EQ(reports().empty(), c.goesOn) << (reports().empty() ? "" : reports().front());
    EXPECT_FALSE(store->dicCsflevelenum());
    EXPECT_TRUE(atRest(documents)) << "the overlay goes";
    if (shown()) {
      documents->navigationController()->popViewControllerAnimated(false);
      ui::Automation::finishAnimations();
    }
    PXDData::sharedInstance()->setIsAlertAppeared(false);
  }
}

}  // namespace
}  // namespace browsertest
