// The old generation's share-in upload screen, as far as the hand-over of a
// file from another application needs it: one shared screen that knows
// whether it is on screen and keeps the file waiting to be uploaded, and
// the navigation root that shows it. Choosing the destination and uploading
// belong to the old transfer screens and are not offered here.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/ShareInUploadScreen.h"
#include "platform/uikit/NavigationController.h"

class shareFileUploadViewController : public ShareInUploadScreen {
 public:
  static std::shared_ptr<shareFileUploadViewController> sharedManger();
  std::string className() const override { return "shareFileUploadViewController"; }

  const std::optional<std::string>& sharedUrl() const { return sharedUrl_; }
  void setSharedUrl(std::optional<std::string> url) { sharedUrl_ = std::move(url); }
  const std::optional<std::string>& sharedName() const { return sharedName_; }
  void setSharedName(std::optional<std::string> name) { sharedName_ = std::move(name); }
  const std::optional<std::string>& uploadPathID() const { return uploadPathID_; }
  void setUploadPathID(std::optional<std::string> id) { uploadPathID_ = std::move(id); }
  // Closes the screen (its navigation root goes, without animation).
  void removeView();

 private:
  std::optional<std::string> sharedUrl_;
  std::optional<std::string> sharedName_;
  std::optional<std::string> uploadPathID_;
};

// Holds the shared old share-in screen as its root.
class shareFileUploadNavigationController : public ui::NavigationController {
 public:
  // The platform's default bar and tool bar classes (both given as nothing).
  static std::shared_ptr<shareFileUploadNavigationController> initWithNavigationBarClass_toolbarClass(std::nullptr_t,
                                                                                                      std::nullptr_t);
  std::string className() const override { return "shareFileUploadNavigationController"; }
};
