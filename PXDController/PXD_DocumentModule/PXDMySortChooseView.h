// The new generation's name for the one sort chooser of the lists.
#pragma once

#include <memory>
#include <string>

#include "common/views/SortChooseViewCore.h"

class PXDMySortChooseView : public SortChooseViewCore {
 public:
  static std::shared_ptr<PXDMySortChooseView> sharedAlertView();

  std::string className() const override { return "PXDMySortChooseView"; }
};
