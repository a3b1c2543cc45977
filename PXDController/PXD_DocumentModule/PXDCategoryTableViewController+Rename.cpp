// The folder screen's rename of one entry: the dialog with the current name,
// the client's checks, the request, and on the server's yes the entry's
// records and the listing.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "common/views/PXDMyDefineRenameView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/RenameChecks.h"
#include "common/browser/RenameSend.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "newgen/requests/entry/PXDRenameRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace pxdcategoryrename {
namespace {

constexpr const char* kRefuseTakenName = "1";

// The dialog's confirm, handed to the screen (which the dialog must not own).
class RenameConfirm : public PXDMyDefineRenameViewDelegate {
 public:
  explicit RenameConfirm(std::weak_ptr<PXDCategoryTableViewController> screen) : screen_(std::move(screen)) {}
  void renameButton() override {
    if (auto screen = screen_.lock()) screen->renameButton();
  }

 private:
  std::weak_ptr<PXDCategoryTableViewController> screen_;
};

}  // namespace
}  // namespace pxdcategoryrename


void PXDCategoryTableViewController::renameButtonTapped(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  auto window = ui::Application::sharedApplication().keyWindow();
  if (!window) return;
  renameView_ = PXDMyDefineRenameView::init();
  PXDData::sharedInstance()->setSingleRenameView(renameView_);
  renameView_->createRenameView(window);
  renameDelegate_ = std::make_shared<pxdcategoryrename::RenameConfirm>(sharedAs<PXDCategoryTableViewController>());
  renameView_->setDelegate(renameDelegate_);
  // The entry the dialog was opened for, whatever the list does meanwhile.
  renameEntry_ = docRelation;
  const std::string name = browser::nameOf(docRelation);
  renameView_->tf()->setText(name);
  renameView_->setTfString(name);
  setCursor_isFile(name, browser::dataSizeOf(docRelation) >= 0);
}

void PXDCategoryTableViewController::setCursor_isFile(const std::string& name, bool isFile) {
  if (!renameView_ || !renameView_->tf()) return;
  std::optional<std::size_t> caret = browser::renameCaretOffset(name, isFile);
  if (caret) renameView_->tf()->setSelectedTextRange({*caret, 0});
}

void PXDCategoryTableViewController::alertMessageShow(const std::string& key) {
  PXDRenameRequest::alertMessageShow(key);
}

void PXDCategoryTableViewController::renameButton() {
  // One rename at a time: a confirm while the server has not answered
  // would send the same rename again.
  if (isRenaming_ || !renameView_) return;
  if (auto field = renameView_->tf()) field->endEditing(true);
  auto entry = renameEntry_;
  if (!entry) return;
  const bool isFile = browser::dataSizeOf(entry) >= 0;
  const std::string newName = browser::renameNewName(renameView_->tfString());

  if (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() == kit::kNetworkNotReachable) {
    alertMessageShow("网络连接失败");
    return;
  }
  if (std::optional<browser::RenameRefusal> refusal = browser::renameRefusal(newName, isFile)) {
    if (refusal->atOnce) {
      PXDData::sharedInstance()->createMyDefineViewWithTitle_image(refusal->key, "哭脸");
    } else {
      alertMessageShow(refusal->key);
    }
    return;
  }

  auto request = PXDRenameRequest::initWithGNS_changeToName_ondup(entry->docID().value_or(""), newName,
                                                                  pxdcategoryrename::kRefuseTakenName);
  auto self = sharedAs<PXDCategoryTableViewController>();
  auto dialog = renameView_;
  browser::sendRename(
      request, entry, [self] { self->isRenaming_ = true; },
      [](const PXDRenameRequest::Result& result, const std::optional<ns::Data>&, const ns::URLResponsePtr&,
         const ns::ErrorPtr&) { return result.renamed; },
      [self, dialog, entry, newName](bool answered, bool keep) {
        // Nothing returned: the dialog stays for the user to correct the name.
        if (answered) dialog->removeMyDefienView();
        self->renameEnded(entry, newName, keep);
      });
}

void PXDCategoryTableViewController::renameEnded(const std::shared_ptr<DocRelation>& entry, const std::string& newName,
                                                 bool keep) {
  isRenaming_ = false;
  if (!keep) return;
  auto store = PXDData::sharedInstance();
  auto context = store->coreDataOperator()->managedObjectContext();
  context->performBlockAndWait([&] {
    browser::renameEntryRecords(entry, newName);
    context->save();
  });
  ModuleRouter::sharedInstance().PXDDownload_RefreshDataView();
  downRefreshTriggered(nullptr);
}
