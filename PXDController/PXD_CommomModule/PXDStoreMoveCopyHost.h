// The new store's side of a move or copy, as every new-generation list runs
// it through common/browser/EntryMoveCopy: the store's fields of the
// operation (common/browser/StoreMoveCopyFields), the create-right check,
// the refusal alert and the move and copy requests (their failure checks
// call back into the list that started them).
// Each list adds its own overlay, shield, chooser and refresh.
#pragma once

#include <memory>

#include "common/browser/StoreMoveCopyFields.h"

class PXDData;
class KMCopyRequestDelegate;
class KMMoveRequestDelegate;
using PXDMoveRequestDelegate = KMMoveRequestDelegate;
class PXDmyHaveSameNameAlertViewDelegate;
namespace ui {
class ViewController;
}

class PXDStoreMoveCopyHost : public browser::StoreMoveCopyFields {
 public:
  // The lists that the requests' failure checks call back (move: none for a
  // list that never moves).
  PXDStoreMoveCopyHost(std::shared_ptr<KMCopyRequestDelegate> copyDelegate,
                       std::shared_ptr<PXDMoveRequestDelegate> moveDelegate);

  std::string localize(const std::string& key) const override;
  std::optional<std::int64_t> createRightResult(const std::string& destination, bool move) override;
  void showRefusal(const std::string& message, std::function<void()> ok) override;
  void sendPlacement(bool move, const std::string& ondup, const std::string& handleType,
                     PlacementAnswer answered) override;

 // The destination chooser with the screen as its delegate, presented over
  // it: a 400 x 500 form sheet on a pad, full screen on a phone.
  static void presentChooserOver(const std::shared_ptr<ui::ViewController>& screen);
  // The same-name dialog for the store's parentDocName in the key window
  // (the screen's view before there is one), answering the delegate; on the
  // main queue.
  static void showSameNameDialog(const std::shared_ptr<ui::ViewController>& screen,
                                 const std::shared_ptr<PXDmyHaveSameNameAlertViewDelegate>& delegate);

 protected:
  std::shared_ptr<PXDData> store_;

 private:
  std::shared_ptr<KMCopyRequestDelegate> copyDelegate_;
  std::shared_ptr<PXDMoveRequestDelegate> moveDelegate_;
};
