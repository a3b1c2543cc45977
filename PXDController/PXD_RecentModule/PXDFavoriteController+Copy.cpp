// The favourites screen's copy of one favourite into a folder the user
// picks, run by the shared move and copy logic (common/browser/EntryMoveCopy)
// on the new store's side. The screen only copies one entry: the chooser's
// answers for moves and for several entries start nothing, and the end only
// hides the "正在复制..." overlay (the favourites list stays as it is).
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"

#include "PXDController/PXD_CommomModule/PXDStoreMoveCopyHost.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"

class PXDFavoriteMoveCopyHost : public PXDStoreMoveCopyHost {
 public:
  explicit PXDFavoriteMoveCopyHost(std::shared_ptr<PXDFavoriteController> screen)
      : PXDStoreMoveCopyHost(screen, nullptr), screen_(std::move(screen)) {}

  // One entry at a time: there is never a selection to work through.
  ns::Array moveSelectArr() const override { return {}; }
  void setMoveSelectArr(ns::Array) override {}
  int reachability() const override {
    return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  }
  void showNoNetworkToast() override { store_->createMyDefineViewWithTitle_image("网络连接失败", "哭脸"); }
  void markListingStale() override {}
  // Over the frequently-used tab that holds the page.
  void showOverlay(const std::string& text) override {
    auto show = [screen = screen_, text] {
      auto parent = screen->parentViewController();
      screen->showHudOn(parent ? parent->view() : screen->view(), text);
    };
    if (ns::isMainThread()) return show();
    ns::DispatchQueue::main()->async(show);
  }
  void hideOverlay() override { screen_->hideHud(); }
  void raiseShield() override {}
  void dropShield() override {}
  void leaveMultiSelect() override {}
  void presentChooser() override { presentChooserOver(screen_); }
  void refreshFromServer() override { hideOverlay(); }
  void addDocidToArrayAfterMoveOrCopy(const std::string&) override {}
  // Nothing is moved from this screen.
  std::optional<bool> folderHoldsLocks(const std::string&) override { return std::nullopt; }
  void askSingleLockedMove(const std::string&, std::function<void()>) override {}
  void askLockedMoveInPass(const std::string&, std::function<void(bool, bool)>) override {}
  void showHaveSameNameAlertView() override { screen_->showHaveSameNameAlertView(); }

 private:
  std::shared_ptr<PXDFavoriteController> screen_;
};

namespace favoritecopy {
std::shared_ptr<browser::MoveCopyHost> hostOf(PXDFavoriteController& screen) {
  return std::make_shared<PXDFavoriteMoveCopyHost>(screen.sharedAs<PXDFavoriteController>());
}
}  // namespace favoritecopy

void PXDFavoriteController::copyFileWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  browser::EntryMoveCopy::startSingle(favoritecopy::hostOf(*this), docRelation, false);
}

void PXDFavoriteController::showDestinationView(const std::shared_ptr<ns::Object>&) {
  auto entry = entryAt(singleSelectIndex().row());
  if (!entry) return;
  browser::EntryMoveCopy::showDestinationView(favoritecopy::hostOf(*this), {entry});
}

void PXDFavoriteController::copyFileToDelegate(const std::string& destination) {
  browser::EntryMoveCopy::fileChosen(favoritecopy::hostOf(*this), destination, false);
}

void PXDFavoriteController::copyFilesToDelegate(const std::string&) {}
void PXDFavoriteController::moveFileToDelegate(const std::string&) {}
void PXDFavoriteController::moveFilesToDelegate(const std::string&) {}

void PXDFavoriteController::copys() { dismissHudAfterMoveOrCopy(); }

void PXDFavoriteController::secondCopyRequest(const std::string& ondup) {
  browser::EntryMoveCopy::resend(favoritecopy::hostOf(*this), false, ondup);
}

void PXDFavoriteController::showHaveSameNameAlertView() {
  auto self = sharedAs<PXDFavoriteController>();
  PXDStoreMoveCopyHost::showSameNameDialog(self, self);
}

void PXDFavoriteController::dismissHudAfterMoveOrCopy() {
  browser::EntryMoveCopy::dismiss(favoritecopy::hostOf(*this));
}
