// The share screen of one document's external link: the row "HTTP共享" with
// the link's state, which opens the link settings, and while a link exists
// the panel of eight share buttons. On loading it asks for the link host and
// then the server configuration, and composes the link's address and the
// share title the channels send. It keeps the link settings it was given
// until the settings screen hands back saved ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareChannels.h"
#include "common/views/PXDNavigationBar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DocRelation;

class PXDShareViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  // The panel's buttons, by index.
  enum ShareButton : int { Copy = 1, Message = 2, WeixinFriends = 3, WeixinSpace = 4, QQ = 5, Mail = 6, Weibo = 7, QRcode = 8 };

  // A link settings or template value that is no dictionary (the openers'
  // null placeholder) reads as no link and as the fallback template.
  static std::shared_ptr<PXDShareViewController> initWithDocRelation_linkInfo_sendImage_linkTemplateDic(
      std::shared_ptr<DocRelation> relation, const ns::Value& linkInfo, ui::ImagePtr sendImage,
      const ns::Value& linkTemplateDic);
  std::string className() const override { return "PXDShareViewController"; }

  // ---- properties
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }
  const ns::Dictionary& linkInfo() const { return linkInfo_; }
  void setLinkInfo(ns::Dictionary linkInfo) { linkInfo_ = std::move(linkInfo); }
  ui::ImagePtr sendImage() const { return sendImage_; }
  const ns::Dictionary& sharelinkTemplateDic() const { return sharelinkTemplateDic_; }
  void setSharelinkTemplateDic(ns::Dictionary linkTemplate) { sharelinkTemplateDic_ = std::move(linkTemplate); }
  std::optional<std::string> urlLink() const { return urlLink_; }
  std::optional<std::string> sharedTitle() const { return sharedTitle_; }
  ui::ImagePtr image() const { return image_; }
  const std::string& validDateChinese() const { return validDateChinese_; }
  const std::string& visitPasswordChinese() const { return visitPasswordChinese_; }
  const ns::Dictionary& dicConfig() const { return dicConfig_; }
  const ns::Dictionary& dicPort() const { return dicPort_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }

  // What the share channels send, from the screen's state now.
  PXDShareChannelState channelState() const;
  // A panel button was tapped (ShareButton): its channel, 1 to 8 in the
  // panel's order, with what the screen composed.
  void shareButtonTapped(int index);

  // ---- life cycle and actions
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void getSharedLinkPort_withLink_Button(const std::shared_ptr<DocRelation>& relation,
                                         const std::optional<std::string>& link,
                                         const std::shared_ptr<ui::Button>& button);
  void getServerConfigIsHttps_withDicPort_Button(const std::optional<std::string>& link, const ns::Dictionary& dicPort,
                                                 const std::shared_ptr<ui::Button>& button);
  // The address of the link; nothing for a missing identifier or while the
  // host is unknown.
  void setExternalLinkSharedLink(const std::optional<std::string>& link);
  void updateLinkInfo();
  void updateLinkInfoWaterMarkConfig();
  std::string changeNumberToDateString(std::int64_t microseconds) const;
  void addshareLinkLogo_logoName_frame_index_fontSize(const std::shared_ptr<ui::View>& container,
                                                      const std::string& logoName, ui::Rect frame, int index,
                                                      double fontSize);

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // True when the document is a folder (size -1).
  bool isFolder() const;
  // The link settings hold a non-empty "link".
  bool hasLink() const;

 private:
  std::shared_ptr<PXDShareViewController> self() { return sharedAs<PXDShareViewController>(); }
  // The configuration's answer on the main queue: dictionaries, address,
  // image and title.
  void takeConfiguration(std::optional<ns::Dictionary> config, std::optional<std::string> link);
  void composeSharedTitle();

  std::shared_ptr<DocRelation> docRelation_;
  ns::Dictionary linkInfo_;
  ns::Dictionary sharelinkTemplateDic_;
  std::optional<std::string> urlLink_;
  ui::ImagePtr sendImage_;
  std::string validDateChinese_;
  std::string visitPasswordChinese_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  ns::Dictionary dicPort_;
  ns::Dictionary dicConfig_;
  std::optional<std::string> sharedTitle_;
  std::shared_ptr<ui::TableView> tableView_;
  ui::ImagePtr image_;
};
