// Platform navigation bars dressed in the customer's main colour: white bar,
// buttons in the OEM colour of the new store ("KAppMainColor"; red 221, 51,
// 51 without one). Each is its own delegate. PXDNavigationBarNative and
// KMNavigationBarNative are the same bar under each generation's name.
#pragma once

#include <memory>

#include "platform/uikit/NavigationBar.h"

class NavigationBarNativeCore : public ui::NavigationBar, public ui::NavigationBarDelegate {
 protected:
  explicit NavigationBarNativeCore(ui::Rect frame) : ui::NavigationBar(frame) {}
  // The colours and the delegate, once the bar is owned.
  void dress();
};

class PXDNavigationBarNative : public NavigationBarNativeCore {
 public:
  explicit PXDNavigationBarNative(ui::Rect frame) : NavigationBarNativeCore(frame) {}
  static std::shared_ptr<PXDNavigationBarNative> initWithFrame(ui::Rect frame);
};

class KMNavigationBarNative : public NavigationBarNativeCore {
 public:
  explicit KMNavigationBarNative(ui::Rect frame) : NavigationBarNativeCore(frame) {}
  static std::shared_ptr<KMNavigationBarNative> initWithFrame(ui::Rect frame);
};
