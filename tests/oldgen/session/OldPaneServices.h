// The running application as far as the pad's detail pane is reached: its
// split (in a window when one is given), and the landscape flag it was told.
#pragma once

#include <memory>
#include <optional>

#include "common/AppServices.h"
#include "common/views/openSplitViewController.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Window.h"

class OldPaneServices : public AppServices {
 public:
  std::shared_ptr<ui::Window> keyWindow() const override { return window; }
  std::shared_ptr<ui::ViewController> rootViewController() const override { return split; }
  std::shared_ptr<ui::ViewController> main() const override { return split; }
  void setIsLandscape(bool on) override { landscape = on; }

  static void setPad(bool pad) {
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = pad ? ns::Idiom::Pad : ns::Idiom::Phone;
    ns::DeviceSettings::set(settings);
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<openSplitViewController> split = std::make_shared<openSplitViewController>();
  std::optional<bool> landscape;
};
