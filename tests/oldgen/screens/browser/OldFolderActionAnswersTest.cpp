// The old browser's actions against answers that are none: a rename, a
// delete from the panel or of several, each answered 200 with a body that is
// not the action's answer, tells the old generation's failure for an
// answered request and changes nothing; the server's own "{}" for a delete
// is its success.
#include "common/views/MyDefineRenameView.h"
#include "oldgen/store/KMData.h"
#include "tests/oldgen/screens/browser/OldActionsFixture.h"

namespace oldbrowsertest {
namespace {

using corvane::test::AnswerFault;

constexpr std::int64_t kRenameItem = 6;
constexpr std::int64_t kDeleteItem = 7;

enum class Act { Rename, DeleteOne, DeleteSeveral };

struct ActionRow {
  const char* name;
  Act act;
  const char* resource;
  const char* method;
  // "{}" is what the server answers when the action is done.
  bool emptyObjectIsDone;
};

const ActionRow kActions[] = {
    {"Rename", Act::Rename, "/file", "rename", false},
    {"DeleteOne", Act::DeleteOne, "/file", "delete", true},
    {"DeleteSeveral", Act::DeleteSeveral, "/file", "delete", true},
};

const AnswerFault kNoAnswers[] = {AnswerFault::EmptyBody, AnswerFault::EmptyObject, AnswerFault::HtmlPage,
                                  AnswerFault::XmlError};

class OldFolderActionAnswersTest : public OldActionsFixture,
                                   public testing::WithParamInterface<std::tuple<ActionRow, AnswerFault>> {
 protected:
  void faultAction(const ActionRow& row, AnswerFault fault) {
    for (const auto& route : server().vlsp().routeRows())
      if (route.resource == row.resource && route.method == row.method) server().vlsp().faultRoute(route, fault);
  }
  void take(const ActionRow& row, const std::shared_ptr<yvCategoryTableViewController>& screen) {
    switch (row.act) {
      case Act::Rename: {
        panelItem(screen, "readme.txt", kRenameItem);
        auto field = screen->renameView()->tf();
        field->becomeFirstResponder();
        field->clearText();
        field->insertText("renamed.txt");
        ui::Automation::tap(ui::ViewQuery::text("确认"));
        break;
      }
      case Act::DeleteOne:
        panelItem(screen, "readme.txt", kDeleteItem);
        ui::ListAutomation::pickAlertButton("确认删除");
        break;
      case Act::DeleteSeveral:
        choose(screen, {"readme.txt", "plan.docx"});
        screen->deleteButtonItemTapped();
        ui::Automation::settle();
        ui::ListAutomation::pickAlertButton("确认删除");
        break;
    }
    ns::RunLoop::main().drain();
    waitUntil([&] { return atRest(screen); });
    idle();
  }
  bool toldAnsweredFailure() {
    for (const auto& shown : reports())
      if (shown.find(KMData::kAnsweredFailureText) != std::string::npos) return true;
    return false;
  }
};

TEST_P(OldFolderActionAnswersTest, AnAnswerThatIsNoneIsToldAsTheGenerationsFailure) {
  const auto& [row, fault] = GetParam();
  auto screen = openDocuments();
  performer->calls.clear();
  faultAction(row, fault);
  take(row, screen);
  const bool done = fault == AnswerFault::EmptyObject && row.emptyObjectIsDone;
  EXPECT_EQ(toldAnsweredFailure(), !done) << testing::PrintToString(reports());
  if (done) EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme.txt"));
  if (row.act == Act::Rename) {
    EXPECT_TRUE(pathOf(screen, "readme.txt")) << "the records keep the old name";
    auto dialog = screen->renameView();
    EXPECT_TRUE(dialog && dialog->whiteView() && dialog->whiteView()->superview()) << "the dialog stays";
  }
}

INSTANTIATE_TEST_SUITE_P(Bodies, OldFolderActionAnswersTest,
                         testing::Combine(testing::ValuesIn(kActions), testing::ValuesIn(kNoAnswers)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  corvane::test::answerFaultRow(std::get<1>(info.param)).stem;
                         });

}  // namespace
}  // namespace oldbrowsertest
