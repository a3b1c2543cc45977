// The notices, touch shield and top-screen lookup both stores offer their
// screens; each store passes its own notice view and its own rules.
#pragma once

#include <functional>
#include <memory>
#include <string>

class DataStoreCore;
class MyDefineViewCore;
namespace ui {
class ViewController;
}

namespace StoreNotices {

using MakeView = std::function<std::shared_ptr<MyDefineViewCore>()>;

// The short notice (main queue): a box on screen takes the new text and goes
// 2 seconds after it; otherwise a new view shows it for 3 seconds, on the key
// window when asked.
void showShortNotice(DataStoreCore& store, const std::string& text, const std::string& imageName, bool onKeyWindow,
                     const MakeView& makeView);

// The same-name notice (main queue): an earlier one is taken off, a short
// notice on screen goes within 0.1 seconds, and a new view shows the two
// lines for 3 seconds. With refusesLongNames, a new name of 256 UTF-16 units
// or more shows the rename failure instead.
void showSameNameNotice(DataStoreCore& store, const std::string& oriName, const std::string& currentName,
                        bool refusesLongNames, const MakeView& makeView);

// The clear touch shield over the window's root screen (main thread). With
// reusesShown a shield on screen stays and a second call does nothing;
// otherwise the earlier shield is taken off and a new one put up.
void showPreventView(DataStoreCore& store, bool reusesShown);
// Takes the shield then held off, on the main queue, after the delay.
void removePreventViewAfter(DataStoreCore& store, double seconds);

// The probe's warnings: without an internet connection "网络连接失败" and NO
// (no probe then); with one while the server is marked unreachable
// "无法连接服务器"; YES otherwise.
bool warnBeforeProbe(DataStoreCore& store);

// The top screen of the main tab bar's selected tab; none before the main
// interface exists (main thread).
std::shared_ptr<ui::ViewController> topViewController();

}  // namespace StoreNotices
