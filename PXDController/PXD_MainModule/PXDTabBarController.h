// The root of the signed-in new-generation interface: four tabs (documents,
// frequently used, transfer, me), each a navigation stack reached through
// the module router, behind the custom bar. Loading it also does the
// signed-in interface's start-up work: the watermark switch, the download
// resumption, the share-link switches, the unread count and the album check.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/views/MainTabBarControllerCore.h"

class PXDTabBarController : public MainTabBarControllerCore {
 public:
  PXDTabBarController() : MainTabBarControllerCore(StoreGeneration::New) {}
  // Plain creation; everything happens when the view loads.
  static std::shared_ptr<PXDTabBarController> initWithNibName_bundle(const std::optional<std::string>& nibName,
                                                                      const std::optional<std::string>& bundle);

  void viewDidLoad() override;
  std::string className() const override { return "PXDTabBarController"; }

  // The tabs' stacks and their root screens, in tab order.
  void SetupAllControllers();
  // Resumes the download the previous run left, or starts the list.
  void startDownload();

 protected:
  bool isPullDownMenuOpen() const override;
  void closePullDownMenu() override;
  std::shared_ptr<RedNumberViewCore> makeRedNumberView() const override;
};
