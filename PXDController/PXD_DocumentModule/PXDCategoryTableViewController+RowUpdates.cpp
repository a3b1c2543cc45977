// The folder screen's rows changed by transfers elsewhere: the shared flow
// of common/browser/RowUpdates carried out with the new store and views.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "common/views/PXDNavigationBar.h"
#include "common/browser/EntryActions.h"
#include "common/browser/RowUpdates.h"
#include "common/browser/ScreenRowUpdatesHost.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

// Carries row changes caused by transfers over to this screen's listing, selection and navigation
// bar. Each entry point at the end builds a host around the screen and passes it with the
// transfer's record to browser::RowUpdates, which calls back through the overrides. They share the
// screen's selectedIndexPath_ and refresh state, so a change has to keep stored paths pointing at
// the same entries.
class PXDCategoryRowUpdatesHost
    : public browser::ScreenRowUpdatesHost<PXDCategoryTableViewController, PXDData> {
 public:
  using ScreenRowUpdatesHost::ScreenRowUpdatesHost;

  bool isIdle() const override { return s_->isNotRefresh_ && !s_->isRefreshing(); }
  void refreshWithoutNetwork(bool deferred) override {
    if (!deferred) return s_->downRefreshTriggered(nullptr);
    // The closure takes its own pointer to the screen instead of this, because the host is built
    // per call and may be gone when the main queue gets to it.
    auto screen = s_;
    ns::DispatchQueue::main()->async([screen] { screen->downRefreshTriggered(nullptr); });
  }

  bool readsListSelectionOutsideMultiSelect() const override { return false; }
  void listRowInserted(std::int64_t row) override {
    // Outside the mode a single path is the entry the panel was opened for.
    if (!s_->isMultiSelectMode_ && s_->selectedIndexPath_.size() == 1)
      browser::shiftSelectionForInsertedRow(s_->selectedIndexPath_, row);
  }
  // Acts only when the bar shows exactly the selectAllNoButton_, the sign that everything was
  // ticked. A newly added row is not ticked, so the select-all button comes back.
  void offerSelectAll() override {
    auto& bar = s_->navigationBar_;
    if (bar && bar->leftBarButtonItems() == std::vector<std::shared_ptr<ui::View>>{s_->selectAllNoButton_})
      bar->setLeftBarButtonItems({s_->selectAllButton_});
  }
};

std::shared_ptr<browser::RowUpdatesHost> PXDCategoryTableViewController::rowUpdatesHost() {
  return std::make_shared<PXDCategoryRowUpdatesHost>(sharedAs<PXDCategoryTableViewController>());
}

std::optional<std::string> PXDCategoryTableViewController::parentDocID() const {
  return parentDoc_ ? parentDoc_->docID() : std::nullopt;
}

// A record of another kind than DocDownload becomes null in the cast and is passed on as such.
void PXDCategoryTableViewController::reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>& record) {
  browser::RowUpdates::reloadOneSingleRowWithDownload(*rowUpdatesHost(), std::dynamic_pointer_cast<DocDownload>(record));
}

void PXDCategoryTableViewController::addOneCellRowWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  browser::RowUpdates::addOneCellRowWithDocRelation(*rowUpdatesHost(), docRelation);
}

// The host goes over as a shared pointer here, not as a reference as above, so the flow can hold
// on to it beyond this call.
void PXDCategoryTableViewController::addOneCellRowForUploadedFile(const std::shared_ptr<DocUpload>& docUpload) {
  browser::RowUpdates::addOneCellRowForUploadedFile(rowUpdatesHost(), docUpload);
}

void PXDCategoryTableViewController::addOneCellRowForPaUpload(const std::shared_ptr<DocPhotoAutoUpload>& paUpload) {
  browser::RowUpdates::addOneCellRowForPaUpload(rowUpdatesHost(), paUpload);
}
