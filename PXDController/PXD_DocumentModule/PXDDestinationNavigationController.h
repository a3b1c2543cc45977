// The new generation's move and copy destination chooser (the shared
// chooser of common/chooser/ over the new store and requests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/chooser/MoveCopyChooser.h"
#include "platform/foundation/Object.h"

class DocRelation;

// The screen that moves or copies: the "File" forms for one entry, the
// "Files" forms for several; each gets the destination folder's id.
class PXDyvTableViewMoveDelegate : public DestinationMoveDelegate {};

class PXDDestinationNavigationController : public MoveCopyChooserStack {
 public:
  PXDDestinationNavigationController() = default;
  static std::shared_ptr<PXDDestinationNavigationController> initWithDelegate(
      std::shared_ptr<PXDyvTableViewMoveDelegate> delegate);

  std::shared_ptr<PXDyvTableViewMoveDelegate> movefileDelegate() const {
    return std::static_pointer_cast<PXDyvTableViewMoveDelegate>(destinationDelegate());
  }
  void setMovefileDelegate(std::shared_ptr<PXDyvTableViewMoveDelegate> d) { setDestinationDelegate(std::move(d)); }

  // The new stacks keep the tab bar's own buttons away while pushing.
  void pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController, bool animated) override;

  std::string className() const override { return "PXDDestinationNavigationController"; }

 protected:
  std::shared_ptr<MoveCopyChooserLevel> makeLevel(const std::shared_ptr<DocRelation>& folder,
                                                  std::int64_t rootFolderType) const override;
  std::shared_ptr<cd::ManagedObjectContext> treeContext() const override;
};
