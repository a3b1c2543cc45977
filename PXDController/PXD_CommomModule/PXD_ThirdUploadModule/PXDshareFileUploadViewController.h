// The share-in upload screen, as far as the hand-over of files from other
// applications needs it: one shared screen that knows whether it is on
// screen and keeps the files waiting to be uploaded, closes itself when the
// application rebuilds its interface ("NOTI_REMOVE_PXDshareFileUploadViewController"),
// and the navigation root that shows it. Choosing the destination and
// uploading belong to the transfer screens and are not offered here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ShareInUploadScreen.h"
#include "platform/uikit/NavigationController.h"

class PXDshareFileUploadViewController : public ShareInUploadScreen {
 public:
  // The one share-in screen (made on first use).
  static std::shared_ptr<PXDshareFileUploadViewController> sharedManger();
  std::string className() const override { return "PXDshareFileUploadViewController"; }
  // Observes the notification that closes it.
  void viewDidLoad() override;

  // File URL texts to upload; nothing clears the pending share.
  const std::optional<std::vector<std::string>>& sharedUrlAry() const { return sharedUrlAry_; }
  void setSharedUrlAry(std::optional<std::vector<std::string>> list) { sharedUrlAry_ = std::move(list); }
  const std::optional<std::vector<std::string>>& sharedNameAry() const { return sharedNameAry_; }
  void setSharedNameAry(std::optional<std::vector<std::string>> names) { sharedNameAry_ = std::move(names); }
  const std::optional<std::string>& uploadPathID() const { return uploadPathID_; }
  void setUploadPathID(std::optional<std::string> id) { uploadPathID_ = std::move(id); }
  // The share-in is given up: the destination goes, the received files are
  // deleted and the list emptied, and the screen is dismissed, animated
  // (nothing to dismiss when it is not presented).
  void removeView();

 private:
  std::optional<std::vector<std::string>> sharedUrlAry_;
  std::optional<std::vector<std::string>> sharedNameAry_;
  std::optional<std::string> uploadPathID_;
};

// Holds the shared share-in screen as its root.
class PXDshareFileUploadNavigationController : public ui::NavigationController {
 public:
  static std::shared_ptr<PXDshareFileUploadNavigationController> init();
  std::string className() const override { return "PXDshareFileUploadNavigationController"; }
};
