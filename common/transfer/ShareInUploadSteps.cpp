#include "common/transfer/ShareInUploadSteps.h"

#include "common/model/FolderStructEntities.h"
#include "common/views/MainTabBarControllerCore.h"
#include "common/views/openSplitViewController.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace share_in {

std::shared_ptr<ui::TableView> formTable(ui::Rect frame, std::weak_ptr<ui::TableViewDataSource> dataSource,
                                         std::weak_ptr<ui::TableViewDelegate> delegate) {
  auto table = ui::TableView::create(frame, ui::TableViewStyle::Plain);
  table->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  table->setShowsVerticalScrollIndicator(false);
  table->setShowsHorizontalScrollIndicator(false);
  table->setTableFooterView(ui::View::create());
  table->setDataSource(std::move(dataSource));
  table->setDelegate(std::move(delegate));
  return table;
}

std::optional<std::string> acceptedNewName(RenameDialogCore& dialog,
                                           const std::function<void(const std::string&)>& refused) {
  dialog.tf()->resignFirstResponder();
  const std::string text = dialog.tfString();
  if (auto problem = ShareInUploadScreen::renameProblem(text)) {
    refused(*problem);
    return std::nullopt;
  }
  return text;
}

void insertWaitingUpload(const std::shared_ptr<cd::ManagedObjectContext>& context, std::optional<std::string> name,
                         std::optional<std::string> folderID, std::int64_t size, std::optional<std::string> fileUrl,
                         std::optional<ns::Date> fileDate, const std::function<void()>& alsoInside) {
  context->performBlockAndWait([&] {
    auto record = std::dynamic_pointer_cast<DocUpload>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName, context));
    if (!record) return;
    record->setDocName(std::move(name));
    record->setParentDocID(std::move(folderID));
    record->setDataSize(size);
    record->setFileUrl(std::move(fileUrl));
    record->setStatus(0);
    record->setUploadDate(ns::Date::date());
    record->setFileDate(std::move(fileDate));
    if (alsoInside) alsoInside();
    context->save();
  });
}

std::shared_ptr<ui::ViewController> presentedScreen(const std::shared_ptr<ui::ViewController>& screen) {
  auto navigation = screen->navigationController();
  return navigation ? std::static_pointer_cast<ui::ViewController>(navigation) : screen;
}

bool selectTransferTab() {
  auto split = openSplitViewController::shown();
  if (!split || split->viewControllers().empty()) return false;
  auto tabs = std::dynamic_pointer_cast<MainTabBarControllerCore>(split->viewControllers().front());
  if (!tabs || tabs->tabBar()->isHidden()) return false;
  tabs->tabBarSelectIndex(2);
  return true;
}

}  // namespace share_in
