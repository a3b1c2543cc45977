// The move and copy destination chooser of both generations' browsers: a
// modal stack of chooser levels that starts at the user's libraries and
// descends folder by folder. Below the top the tool bar offers a new folder
// and "移动到此位置" or "复制到此位置"; the entries being moved or copied are
// grey. The chosen folder's id goes to the stack's delegate, and the move or
// copy itself is the delegate's business. Cancelling tells it nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/chooser/DestinationChooserLevel.h"
#include "platform/uikit/NavigationController.h"

namespace cd {
class ManagedObjectContext;
}

// The screen that moves or copies: the "File" forms for one entry, the
// "Files" forms for several; each gets the destination folder's id.
class DestinationMoveDelegate {
 public:
  virtual ~DestinationMoveDelegate() = default;
  virtual void moveFileToDelegate(const std::string& destination) = 0;
  virtual void moveFilesToDelegate(const std::string& destination) = 0;
  virtual void copyFileToDelegate(const std::string& destination) = 0;
  virtual void copyFilesToDelegate(const std::string& destination) = 0;
};

class MoveCopyChooserLevel : public DestinationChooserLevel {
 public:
  MoveCopyChooserLevel(std::shared_ptr<DocRelation> doc, std::int64_t rootFolderType,
                       std::shared_ptr<const DestinationChooserHost> host);

  void startMoveFile();
  void startCopyFile();
  // The whole chooser closes; the delegate hears nothing.
  void cancelMove() override;

  std::shared_ptr<ui::BarButtonItem> moveItem() const { return moveItem_; }
  std::shared_ptr<ui::BarButtonItem> copyItem() const { return copyItem_; }

 protected:
  void pushLevel(const std::shared_ptr<DocRelation>& entry) override;
  void buildToolBar() override;
  void setToolBarItemsEnabled(bool enabled) override;

 private:
  void moveOrCopyHere(bool move);

  std::shared_ptr<ui::BarButtonItem> moveItem_;
  std::shared_ptr<ui::BarButtonItem> copyItem_;
};

class MoveCopyChooserStack : public ui::NavigationController {
 public:
  static constexpr double kPadWidth = 400;
  static constexpr double kPadHeight = 500;

  // Held strongly while the chooser lives.
  std::shared_ptr<DestinationMoveDelegate> destinationDelegate() const { return delegate_; }

  // The stack's root: the personal library root of the tree (made, not
  // saved, when the tree has none), pushed animated.
  void viewDidLoad() override;
  virtual void pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController, bool animated);
  // A level for the entry, of the root type given.
  void pushFolder_Animated_WithType(const std::shared_ptr<DocRelation>& folder, bool animated,
                                    std::int64_t rootFolderType);
  // Presented over the screen: a 400 × 500 form sheet on the pad, the full
  // screen on the phone.
  void presentOver(const std::shared_ptr<ui::ViewController>& screen);

 protected:
  void setDestinationDelegate(std::shared_ptr<DestinationMoveDelegate> delegate) { delegate_ = std::move(delegate); }
  virtual std::shared_ptr<MoveCopyChooserLevel> makeLevel(const std::shared_ptr<DocRelation>& folder,
                                                          std::int64_t rootFolderType) const = 0;
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() const = 0;
  virtual void didMakeTopLevel(const std::shared_ptr<MoveCopyChooserLevel>& level) { (void)level; }

 private:
  std::shared_ptr<DestinationMoveDelegate> delegate_;
};
