// The chosen-visitor bar of the old visitor picking (common/sharing/
// VisitorBarCore.h): one shared instance, in the view of the window's root
// screen, so that it floats above the navigation stack.
#pragma once

#include <memory>

#include "common/sharing/VisitorBarCore.h"

class KMAddVisitorTool : public VisitorBarCore {
 public:
  static std::shared_ptr<KMAddVisitorTool> shareManger();
  std::string className() const override { return "KMAddVisitorTool"; }

 protected:
  std::string localized(std::string_view key) const override;
  std::shared_ptr<ui::View> hostView() const override;
};
