// The old browser's rename of one entry: the dialog with the current name,
// the client's checks (every refusal 0.6 s late), the request, and on the
// server's yes the entry's records and the listing.
#include "common/views/MyDefineRenameView.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/RenameChecks.h"
#include "common/browser/RenameSend.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/requests/entries/KMRenameRequest.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace oldrename {

// A taken name is refused, not changed.
constexpr const char* kRefuseTakenName = "1";

std::shared_ptr<ui::View> dialogHost() {
  auto window = ui::Application::sharedApplication().keyWindow();
  auto root = window ? window->rootViewController() : nullptr;
  if (root) return root->view();
  return window;
}

}  // namespace oldrename

void yvCategoryTableViewController::renameButtonTapped(const std::shared_ptr<DocRelation>& entry) {
  if (!entry) return;
  auto host = oldrename::dialogHost();
  if (!host) return;
  renameView_ = std::make_shared<MyDefineRenameView>();
  KMData::sharedInstance()->setSingleRenameView(renameView_);
  renameView_->createRenameView(host);
  renameView_->setDelegate(std::weak_ptr<MyDefineRenameViewDelegate>(sharedAs<yvCategoryTableViewController>()));
  // The entry the dialog was opened for, whatever the list does meanwhile.
  renameEntry_ = entry;
  const std::string name = browser::nameOf(entry);
  renameView_->tf()->setText(name);
  renameView_->setTfString(name);
  setCursor_isFile(name, browser::dataSizeOf(entry) >= 0);
}

void yvCategoryTableViewController::setCursor_isFile(const std::string& name, bool isFile) {
  if (!renameView_ || !renameView_->tf()) return;
  if (std::optional<std::size_t> caret = browser::renameCaretOffset(name, isFile))
    renameView_->tf()->setSelectedTextRange({*caret, 0});
}

void yvCategoryTableViewController::alertMessageShow(const std::string& key) { KMRenameRequest::alertMessageShow(key); }

void yvCategoryTableViewController::renameButton() {
  // One rename at a time: a second confirm would send the same rename again.
  if (isRenaming_ || !renameView_) return;
  if (auto field = renameView_->tf()) field->resignFirstResponder();
  auto entry = renameEntry_;
  if (!entry) return;
  const bool isFile = browser::dataSizeOf(entry) >= 0;
  const std::string newName = browser::renameNewName(renameView_->tfString());
  if (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() ==
      kit::kNetworkNotReachable)
    return alertMessageShow("网络连接失败");
  if (auto refusal = browser::renameRefusal(newName, isFile, browser::kOldRenameLimits))
    return alertMessageShow(refusal->key);

  auto request =
      KMRenameRequest::initWithGNS_changeToName_ondup(entry->docID().value_or(""), newName, oldrename::kRefuseTakenName);
  auto self = sharedAs<yvCategoryTableViewController>();
  auto dialog = renameView_;
  browser::sendRename(
      request, entry, [self] { self->isRenaming_ = true; },
      [](const KMRenameRequest::Result& result, const std::optional<ns::Data>&, const ns::URLResponsePtr&,
         const ns::ErrorPtr&) { return result.renamed; },
      [self, dialog, entry, newName](bool answered, bool keep) {
        // Nothing returned: the dialog stays for the user to correct the name.
        if (answered) dialog->removeMyDefienView();
        self->renameEnded(entry, newName, keep);
      });
}

void yvCategoryTableViewController::renameEnded(const std::shared_ptr<DocRelation>& entry, const std::string& newName,
                                                bool keep) {
  isRenaming_ = false;
  if (!keep) return;
  auto context = KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  browser::renameEntryRecords(entry, newName);
  context->save();
  if (auto list = TransferViewController::sharedManager()->downloadController()) list->refreshDataView();
  downRefreshTriggered(nullptr);
}
