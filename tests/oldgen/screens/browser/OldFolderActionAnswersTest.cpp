// The old browser's actions against answers that are none: a rename, a
// delete from the panel or of several, each answered 200 with a body that is
// not the action's answer, tells the old generation's failure for an
// answered request and changes nothing; the server's own "{}" for a delete
// is its success (and so is a 200 without a body for the delete of one
// entry), and a rename answered without a body or with "{}" tells nothing
// and leaves its dialog open.
#include "common/views/MyDefineRenameView.h"
#include "oldgen/store/KMData.h"
#include "tests/oldgen/screens/browser/OldActionsFixture.h"
#include "tests/support/FolderActionAnswers.h"

namespace oldbrowsertest {
namespace {

using corvane::test::AnswerFault;
using corvane::test::FolderAct;
using corvane::test::FolderActionRow;

constexpr std::int64_t kRenameItem = 6;
constexpr std::int64_t kDeleteItem = 7;

class OldFolderActionAnswersTest : public OldActionsFixture,
                                   public testing::WithParamInterface<std::tuple<FolderActionRow, AnswerFault>> {
 protected:
  void take(const FolderActionRow& row, const std::shared_ptr<yvCategoryTableViewController>& screen) {
    switch (row.act) {
      case FolderAct::Rename: {
        panelItem(screen, "readme.txt", kRenameItem);
        auto field = screen->renameView()->tf();
        field->becomeFirstResponder();
        field->clearText();
        field->insertText("renamed.txt");
        ui::Automation::tap(ui::ViewQuery::text("确认"));
        break;
      }
      case FolderAct::DeleteOne:
        panelItem(screen, "readme.txt", kDeleteItem);
        ui::ListAutomation::pickAlertButton("确认删除");
        break;
      case FolderAct::DeleteSeveral:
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

TEST_P(OldFolderActionAnswersTest, AnAnswerThatIsNoneIsToldAsTheGenerationsFailureOrGivesNothing) {
  const auto& [row, fault] = GetParam();
  auto screen = openDocuments();
  performer->calls.clear();
  corvane::test::faultAction(server().vlsp(), row, fault);
  take(row, screen);
  // The browser's own delete of one entry takes any 200 without an error
  // object, one without a body too: it lists the folder again, telling
  // nothing.
  const bool deletedWithoutBody = row.act == FolderAct::DeleteOne && fault == AnswerFault::EmptyBody;
  const bool told = corvane::test::toldFor(row, fault) && !deletedWithoutBody;
  EXPECT_EQ(toldAnsweredFailure(), told) << testing::PrintToString(reports());
  if (!told) EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
  EXPECT_TRUE(org().entryAtNamePath("Alice/Documents/readme.txt"));
  if (row.act == FolderAct::Rename) {
    EXPECT_TRUE(pathOf(screen, "readme.txt")) << "the records keep the old name";
    auto dialog = screen->renameView();
    EXPECT_TRUE(dialog && dialog->whiteView() && dialog->whiteView()->superview()) << "the dialog stays";
  }
}

INSTANTIATE_TEST_SUITE_P(Bodies, OldFolderActionAnswersTest,
                         testing::Combine(testing::ValuesIn(corvane::test::kFolderActions),
                                          testing::ValuesIn(corvane::test::kAnswersThatAreNone)),
                         [](const auto& info) {
                           return corvane::test::folderActionCaseName(std::get<0>(info.param), std::get<1>(info.param));
                         });

}  // namespace
}  // namespace oldbrowsertest
