// The folder screen's actions against answers that are none: a rename, a
// delete of one entry or of several, each answered 200 with a body that is
// not the action's answer, tells the generation's failure for an answered
// request and changes nothing; the server's own "{}" for a delete is its
// success.
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/browser/EntryActions.h"
#include "common/views/PXDMyDefineRenameView.h"
#include "newgen/store/PXDData.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"

namespace browsertest {
namespace {

using corvane::test::AnswerFault;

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

class FolderActionAnswersTest : public EntryActionsFixture,
                                public testing::WithParamInterface<std::tuple<ActionRow, AnswerFault>> {
 protected:
  void faultAction(const ActionRow& row, AnswerFault fault) {
    for (const auto& route : server().vlsp().routeRows())
      if (route.resource == row.resource && route.method == row.method) server().vlsp().faultRoute(route, fault);
  }
  void take(const ActionRow& row, const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    switch (row.act) {
      case Act::Rename: {
        screen->renameButtonTapped(entryNamed(screen, "readme.txt"));
        ns::RunLoop::main().drain();
        auto field = screen->renameView()->tf();
        field->becomeFirstResponder();
        field->clearText();
        field->insertText("renamed.txt");
        ui::Automation::tap(ui::ViewQuery::text("确认"));
        break;
      }
      case Act::DeleteOne:
      case Act::DeleteSeveral:
        choose(screen, row.act == Act::DeleteOne ? std::vector<std::string>{"readme.txt"}
                                                 : std::vector<std::string>{"readme.txt", "plan.docx"});
        screen->deleteButtonItemTapped();
        ui::Automation::settle();
        ui::ListAutomation::pickAlertButton("确认删除");
        break;
    }
    waitUntil([&] { return atRest(screen) && !screen->isRenaming(); });
    idle();
  }
  static std::shared_ptr<DocRelation> entryNamed(const std::shared_ptr<PXDCategoryTableViewController>& screen,
                                                 const std::string& name) {
    for (const auto& e : screen->fetchedResultsArray())
      if (e->docDetail()->docName() == name) return e;
    return nullptr;
  }
  bool toldAnsweredFailure() {
    for (const auto& shown : reports())
      if (shown.find(PXDData::kAnsweredFailureText) != std::string::npos) return true;
    return false;
  }
};

TEST_P(FolderActionAnswersTest, AnAnswerThatIsNoneIsToldAsTheGenerationsFailure) {
  const auto& [row, fault] = GetParam();
  auto screen = openDocuments();
  clearNotices();
  performer->calls.clear();
  faultAction(row, fault);
  take(row, screen);
  const bool done = fault == AnswerFault::EmptyObject && row.emptyObjectIsDone;
  EXPECT_EQ(toldAnsweredFailure(), !done) << testing::PrintToString(reports());
  if (done) EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
  // The server holds what it held: nothing was renamed or deleted.
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme.txt"));
  if (row.act == Act::Rename) {
    EXPECT_EQ(entryNamed(screen, "renamed.txt"), nullptr) << "the records keep the old name";
    auto dialog = screen->renameView();
    EXPECT_TRUE(dialog && dialog->whiteView() && dialog->whiteView()->superview()) << "the dialog stays";
  }
}

INSTANTIATE_TEST_SUITE_P(Bodies, FolderActionAnswersTest,
                         testing::Combine(testing::ValuesIn(kActions), testing::ValuesIn(kNoAnswers)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  corvane::test::answerFaultRow(std::get<1>(info.param)).stem;
                         });

}  // namespace
}  // namespace browsertest
