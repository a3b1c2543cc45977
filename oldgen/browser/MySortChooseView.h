// The old generation's name for the one sort chooser of the lists.
#pragma once

#include <memory>
#include <string>

#include "common/SortChooseViewCore.h"

class MySortChooseView : public SortChooseViewCore {
 public:
  static std::shared_ptr<MySortChooseView> sharedAlertView();

  std::string className() const override { return "MySortChooseView"; }
};
