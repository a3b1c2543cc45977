/*
 * Keeps the one bar instance and tells VisitorBarCore which texts to use and which view to sit in.
 * The host view is looked up at each call, so it follows a change of key window or root screen.
 */
#include "oldgen/screens/sharing/KMAddVisitorTool.h"

#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

std::shared_ptr<KMAddVisitorTool> KMAddVisitorTool::shareManger() {
  static ns::SharedInstance<KMAddVisitorTool> instance;
  return instance.get([] { return std::make_shared<KMAddVisitorTool>(); });
}

std::string KMAddVisitorTool::localized(std::string_view key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<ui::View> KMAddVisitorTool::hostView() const {
  auto window = ui::Application::sharedApplication().keyWindow();
  auto root = window ? window->rootViewController() : nullptr;
  // Without a root screen the window itself is the host; without a window the result is null.
  return root ? root->view() : std::shared_ptr<ui::View>(window);
}
