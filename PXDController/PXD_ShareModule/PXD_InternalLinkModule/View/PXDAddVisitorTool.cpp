/*
 * Gives the visitor bar its one shared instance, its translated texts and the view it sits on.
 */
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"

#include "PXDController/PXDScreenHelpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

std::shared_ptr<PXDAddVisitorTool> PXDAddVisitorTool::shareManger() {
  static ns::SharedInstance<PXDAddVisitorTool> instance;
  return instance.get([] { return std::make_shared<PXDAddVisitorTool>(); });
}

std::string PXDAddVisitorTool::localized(std::string_view key) const { return pxdscreen::localized(key); }

// Looked up at each call and not kept, so a change of key window is followed.
std::shared_ptr<ui::View> PXDAddVisitorTool::hostView() const {
  return ui::Application::sharedApplication().keyWindow();
}
