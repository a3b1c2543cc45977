// The old generation's move and copy destination chooser (the shared
// chooser of common/chooser/ over the old store and requests). The old
// browser presents it (`presentOver`) and hears the chosen folder through
// `yvTableViewMoveDelegate`; its top level is kept as the store's `destVC`,
// through which the application closes an open chooser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/chooser/MoveCopyChooser.h"

class DocRelation;

// The old browser's side: the "File" forms for one entry, the "Files" forms
// for several; each gets the destination folder's id.
class yvTableViewMoveDelegate : public DestinationMoveDelegate {};

class DestinationNavigationController : public MoveCopyChooserStack {
 public:
  DestinationNavigationController() = default;
  static std::shared_ptr<DestinationNavigationController> initWithDelegate(
      std::shared_ptr<yvTableViewMoveDelegate> delegate);

  std::shared_ptr<yvTableViewMoveDelegate> movefileDelegate() const {
    return std::static_pointer_cast<yvTableViewMoveDelegate>(destinationDelegate());
  }
  void setMovefileDelegate(std::shared_ptr<yvTableViewMoveDelegate> d) { setDestinationDelegate(std::move(d)); }

  std::string className() const override { return "DestinationNavigationController"; }

 protected:
  std::shared_ptr<MoveCopyChooserLevel> makeLevel(const std::shared_ptr<DocRelation>& folder,
                                                  std::int64_t rootFolderType) const override;
  std::shared_ptr<cd::ManagedObjectContext> treeContext() const override;
  void didMakeTopLevel(const std::shared_ptr<MoveCopyChooserLevel>& level) override;
};
