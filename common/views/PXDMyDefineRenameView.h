// The new generation's rename dialog: the old one's twin (see
// common/views/MyDefineRenameView.h), localised by the new store; tfString changes
// only when editing ends.
#pragma once

#include <memory>

#include "common/views/MyDefineRenameView.h"

class PXDMyDefineRenameViewDelegate {
 public:
  virtual ~PXDMyDefineRenameViewDelegate() = default;
  virtual void renameButton() = 0;
};

class PXDMyDefineRenameView : public RenameDialogFor<PXDMyDefineRenameViewDelegate> {
 public:
  PXDMyDefineRenameView() : RenameDialogFor(StoreGeneration::New, false) {}
  static std::shared_ptr<PXDMyDefineRenameView> init() { return std::make_shared<PXDMyDefineRenameView>(); }
};
