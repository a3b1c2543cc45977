// The chosen-visitor bar of the new generation's visitor picking (common/
// sharing/VisitorBarCore.h): one shared instance, on the key window.
#pragma once

#include <memory>

#include "common/sharing/VisitorBarCore.h"

using PXDVisitorReceiver = VisitorReceiver;

class PXDAddVisitorTool : public VisitorBarCore {
 public:
  static std::shared_ptr<PXDAddVisitorTool> shareManger();
  std::string className() const override { return "PXDAddVisitorTool"; }

 protected:
  std::string localized(std::string_view key) const override;
  std::shared_ptr<ui::View> hostView() const override;
};
