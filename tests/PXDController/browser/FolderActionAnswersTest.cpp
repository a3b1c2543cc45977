// The folder screen's actions against answers that are none: a rename, a
// delete of one entry or of several, each answered 200 with a body that is
// not the action's answer, tells the generation's failure for an answered
// request and changes nothing; the server's own "{}" for a delete is its
// success, and a rename answered without a body or with "{}" tells nothing
// and leaves its dialog open.
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/browser/EntryActions.h"
#include "common/views/PXDMyDefineRenameView.h"
#include "newgen/store/PXDData.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"
#include "tests/support/FolderActionAnswers.h"

namespace browsertest {
namespace {

using corvane::test::AnswerFault;
using corvane::test::FolderAct;
using corvane::test::FolderActionRow;

class FolderActionAnswersTest : public EntryActionsFixture,
                                public testing::WithParamInterface<std::tuple<FolderActionRow, AnswerFault>> {
 protected:
  void take(const FolderActionRow& row, const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    switch (row.act) {
      case FolderAct::Rename: {
        screen->renameButtonTapped(entryNamed(screen, "readme.txt"));
        ns::RunLoop::main().drain();
        auto field = screen->renameView()->tf();
        field->becomeFirstResponder();
        field->clearText();
        field->insertText("renamed.txt");
        ui::Automation::tap(ui::ViewQuery::text("确认"));
        break;
      }
      case FolderAct::DeleteOne:
      case FolderAct::DeleteSeveral:
        choose(screen, row.act == FolderAct::DeleteOne ? std::vector<std::string>{"readme.txt"}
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

TEST_P(FolderActionAnswersTest, AnAnswerThatIsNoneIsToldAsTheGenerationsFailureOrGivesNothing) {
  const auto& [row, fault] = GetParam();
  auto screen = openDocuments();
  clearNotices();
  performer->calls.clear();
  corvane::test::faultAction(server().vlsp(), row, fault);
  take(row, screen);
  const bool told = corvane::test::toldFor(row, fault);
  EXPECT_EQ(toldAnsweredFailure(), told) << testing::PrintToString(reports());
  if (!told) EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
  // The server holds what it held: nothing was renamed or deleted.
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme.txt"));
  if (row.act == FolderAct::Rename) {
    EXPECT_EQ(entryNamed(screen, "renamed.txt"), nullptr) << "the records keep the old name";
    auto dialog = screen->renameView();
    EXPECT_TRUE(dialog && dialog->whiteView() && dialog->whiteView()->superview()) << "the dialog stays";
  }
}

INSTANTIATE_TEST_SUITE_P(Bodies, FolderActionAnswersTest,
                         testing::Combine(testing::ValuesIn(corvane::test::kFolderActions),
                                          testing::ValuesIn(corvane::test::kAnswersThatAreNone)),
                         [](const auto& info) {
                           return corvane::test::folderActionCaseName(std::get<0>(info.param), std::get<1>(info.param));
                         });

}  // namespace
}  // namespace browsertest
