// The move and copy destination chooser: a modal navigation stack that
// starts at the user's libraries and descends folder by folder (folders
// only). The chosen folder's id goes to the delegate given at creation; the
// move or copy itself is the delegate's business. Cancelling tells the
// delegate nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/uikit/NavigationController.h"

class DocRelation;

// The screen that moves or copies: the "File" forms for one entry, the
// "Files" forms for several; each gets the destination folder's id.
class PXDyvTableViewMoveDelegate {
 public:
  virtual ~PXDyvTableViewMoveDelegate() = default;
  virtual void moveFileToDelegate(const std::string& destination) = 0;
  virtual void moveFilesToDelegate(const std::string& destination) = 0;
  virtual void copyFileToDelegate(const std::string& destination) = 0;
  virtual void copyFilesToDelegate(const std::string& destination) = 0;
};

class PXDDestinationNavigationController : public ui::NavigationController {
 public:
  PXDDestinationNavigationController() = default;
  static std::shared_ptr<PXDDestinationNavigationController> initWithDelegate(
      std::shared_ptr<PXDyvTableViewMoveDelegate> delegate);

  // Held strongly while the chooser lives.
  std::shared_ptr<PXDyvTableViewMoveDelegate> movefileDelegate() const { return movefileDelegate_; }
  void setMovefileDelegate(std::shared_ptr<PXDyvTableViewMoveDelegate> d) { movefileDelegate_ = std::move(d); }

  // The stack's root: the personal library root of the tree (made, not
  // saved, when the tree has none), animated.
  void viewDidLoad() override;
  void pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController, bool animated);
  // A folder screen for the entry.
  void pushFolder_Animated_WithType(const std::shared_ptr<DocRelation>& folder, bool animated,
                                    std::int64_t rootFolderType);

  std::string className() const override { return "PXDDestinationNavigationController"; }

 private:
  std::shared_ptr<PXDyvTableViewMoveDelegate> movefileDelegate_;
};
