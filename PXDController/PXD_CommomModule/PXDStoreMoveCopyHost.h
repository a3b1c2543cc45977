// The new store's side of a move or copy, as every new-generation list runs
// it through common/browser/EntryMoveCopy: the store's fields of the
// operation, the create-right check, the refusal alert and the move and copy
// requests (their failure checks call back into the list that started them).
// Each list adds its own overlay, shield, chooser and refresh.
#pragma once

#include <memory>

#include "common/browser/EntryMoveCopy.h"

class PXDData;
class KMCopyRequestDelegate;
class KMMoveRequestDelegate;
using PXDMoveRequestDelegate = KMMoveRequestDelegate;
class PXDmyHaveSameNameAlertViewDelegate;
namespace ui {
class ViewController;
}

class PXDStoreMoveCopyHost : public browser::MoveCopyHost {
 public:
  // The lists that the requests' failure checks call back (move: none for a
  // list that never moves).
  PXDStoreMoveCopyHost(std::shared_ptr<KMCopyRequestDelegate> copyDelegate,
                       std::shared_ptr<PXDMoveRequestDelegate> moveDelegate);

  bool isMoveNotCopy() const override;
  void setIsMoveNotCopy(bool move) override;
  void setIsSingleMove(bool single) override;
  void setFilesWhichMoveArr(ns::Array ids) override;
  std::string moveDocID() const override;
  void setMoveDocID(const std::string& id) override;
  std::string parentDocName() const override;
  void setParentDocName(const std::string& name) override;
  std::string currentParentName() const override;
  void setCurrentParentName(const std::string& id) override;
  std::string parentDocID() const override;
  void setParentDocID(const std::string& id) override;
  std::string destFolderName() const override;
  void setIsNotFileType(bool folder) override;
  void presetKeepBoth() override;
  void clearOperationNotices() override;
  bool isMoveSelectOptionBlock() const override;
  void setIsMoveSelectOptionBlock(bool ticked) override;
  bool isMoveContinueCurrentDeleteBlock() const override;
  void setIsMoveContinueCurrentDeleteBlock(bool proceed) override;
  void setDoingReplaceOrMerge(bool doing) override;
  bool isIPDisabled() const override;
  bool isSignedIn() const override;
  void setIsDeleting(bool deleting) override;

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
