// The old share screen of one document's external link: the row "外链分享"
// with the link's state, which opens the link settings, and while a link
// exists the grid of seven send channels. On loading it asks for the link
// host and then the server configuration, and composes the link's address,
// the invitation line and the image the channels send.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "platform/foundation/Value.h"
#include "platform/messageui/Compose.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class DocRelation;

// The screen is its own table data source and delegate and also receives the results of both
// compose screens. What arrives in steps is held in optionals, so nothing received yet stays
// distinct from an empty answer. Channel code has to look at readyToSend() first, since the texts
// it hands over are built only along the way.
class yvShareViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public mf::MessageComposeViewControllerDelegate,
                              public mf::MailComposeViewControllerDelegate {
 public:
  // The channels, by button index; 8 (WeCom) has no button on the grid.
  enum ShareButton : int { Copy = 1, Message = 2, WeixinFriends = 3, WeixinSpace = 4, QQ = 5, Mail = 6, Weibo = 7, WWK = 8 };

  // Callers get the screen in a shared_ptr and must keep it in one, because self() gives out
  // shared ownership of the same object. A screen built on the stack or held in another kind of
  // pointer would break that.
  static std::shared_ptr<yvShareViewController> initWithDocRelation_linkInfo_sendImage(
      std::shared_ptr<DocRelation> relation, ns::Dictionary linkInfo, ui::ImagePtr sendImage);
  std::string className() const override { return "yvShareViewController"; }

  // ---- properties
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }
  const ns::Dictionary& linkInfo() const { return linkInfo_; }
  // Only stores the new dictionary. The table is not reloaded and the address and the title are
  // not composed again here, so a caller that changes the link has to start those steps itself.
  void setLinkInfo(ns::Dictionary linkInfo) { linkInfo_ = std::move(linkInfo); }
  ui::ImagePtr sendImage() const { return sendImage_; }
  const ns::Dictionary& sharelinkTemplateDic() const { return sharelinkTemplateDic_; }
  // Stores the template and nothing more; texts already composed keep their old wording until they
  // are composed again.
  void setSharelinkTemplateDic(ns::Dictionary linkTemplate) { sharelinkTemplateDic_ = std::move(linkTemplate); }
  // The host's answer, later handed on as the dicPort argument of the configuration request. It is
  // nullopt until an answer is stored, which is not the same as an empty dictionary.
  const std::optional<ns::Dictionary>& dicPort() const { return dicPort_; }
  const std::optional<ns::Dictionary>& dicConfig() const { return dicConfig_; }
  const std::optional<std::string>& urlLink() const { return urlLink_; }
  const std::optional<std::string>& sharedTitle() const { return sharedTitle_; }
  ui::ImagePtr image() const { return image_; }
  const std::string& validDateChinese() const { return validDateChinese_; }
  const std::string& visitPasswordChinese() const { return visitPasswordChinese_; }
  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

  // ---- life cycle and address
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  // First of the two requests in the chain. The link is optional and the button may belong to the
  // tap that started it, so both travel along as arguments instead of being kept in members.
  void getSharedLinkPort_withLink_Button(const std::shared_ptr<DocRelation>& relation,
                                         const std::optional<std::string>& link,
                                         const std::shared_ptr<ui::Button>& button);
  // Second request: it needs the first one's answer as a plain dictionary, not an optional, so it
  // can be called only once that answer is there.
  void getServerConfigIsHttps_withDicPort_Button(const std::optional<std::string>& link, const ns::Dictionary& dicPort,
                                                 const std::shared_ptr<ui::Button>& button);
  // The address of the link; without the host's answer it is asked for
  // again first.
  void setExternalLinkSharedLink(const std::optional<std::string>& link);
  void updateLinkInfo();
  void updateExternalLinkTemplate(bool unused);
  // The argument counts microseconds, so one second is 1000000. A time in seconds or milliseconds
  // has to be scaled up first, or the date comes out close to 1970.
  std::string changeNumberToDateString(std::int64_t microseconds) const;

  // ---- channels
  void addshareLinkLogo_logoName_frame_index_fontSize(const std::shared_ptr<ui::View>& view, const std::string& logoName,
                                                      ui::Rect frame, std::int64_t index, std::int64_t fontSize);
  // The channel of a button index (1 to 8); others do nothing.
  void shareButtonTapped(int index);
  void copyExternalLink(const std::shared_ptr<ui::Button>& sender);
  void message_share(const std::shared_ptr<ui::Button>& sender);
  void weixinFriends_share(const std::shared_ptr<ui::Button>& sender);
  void weixinSpace_share(const std::shared_ptr<ui::Button>& sender);
  void QQ_share(const std::shared_ptr<ui::Button>& sender);
  void mail_share(const std::shared_ptr<ui::Button>& sender);
  void weibo_share(const std::shared_ptr<ui::Button>& sender);
  void wwk_share(const std::shared_ptr<ui::Button>& sender);
  void alert_noInstallThisApp();
  // MessageUI leaves closing the compose screen to its delegate, so this callback and the mail one
  // below are where a finished, cancelled or failed message comes back to the screen.
  void messageComposeViewController_didFinishWithResult(mf::MessageComposeViewController& controller,
                                                        mf::MessageComposeResult result) override;
  void mailComposeController_didFinishWithResult_error(mf::MailComposeViewController& controller,
                                                       mf::MailComposeResult result, const ns::ErrorPtr& error) override;

  // ---- table
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  bool isFolder() const;
  // The link information holds a non-empty "link".
  bool hasLink() const;

 private:
  // An owning pointer to this screen. A block that captures it keeps the screen alive until the
  // block has run, even if the user has already gone back.
  std::shared_ptr<yvShareViewController> self() { return sharedAs<yvShareViewController>(); }
  // Both arguments are optional and taken by value: a missing configuration or a missing link is a
  // case to handle, not an error in the call.
  void takeConfiguration(std::optional<ns::Dictionary> config, std::optional<std::string> link);
  void composeSharedTitle();
  // Nothing is sent before the address requests answered.
  bool readyToSend() const { return sharedTitle_.has_value(); }
  void weixinShare(int scene);

  std::shared_ptr<DocRelation> docRelation_;
  ns::Dictionary linkInfo_;
  ui::ImagePtr sendImage_;
  ns::Dictionary sharelinkTemplateDic_;
  // Stays nullopt until the host request has answered. setExternalLinkSharedLink() depends on this
  // difference to know whether it must ask again.
  std::optional<ns::Dictionary> dicPort_;
  std::optional<ns::Dictionary> dicConfig_;
  std::optional<std::string> urlLink_;
  // Doubles as the gate for sending. readyToSend() tests only whether a value is present, so even
  // an empty title opens the gate; it must therefore not be set before the address is complete.
  std::optional<std::string> sharedTitle_;
  ui::ImagePtr image_;
  std::string validDateChinese_;
  std::string visitPasswordChinese_;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
};
