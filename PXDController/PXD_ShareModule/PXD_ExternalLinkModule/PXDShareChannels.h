// The eight share actions of the external-link share screen, one per button
// of its panel, over the state the screen composed: the address, the share
// title, the messenger image, the two labels and the link settings. Each
// builds its channel's text afresh and hands it to the pasteboard, a
// composer presented over `presenter`, a messenger's package, or the QR-code
// screen pushed on `presenter`'s navigation stack. Nothing goes to the
// server, and nothing waits for a messenger's answer.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ViewController.h"

class DocRelation;

struct PXDShareChannelState {
  // Empty while the address has not been composed.
  std::string urlLink;
  // Empty while unknown; ends in a line feed once composed.
  std::string sharedTitle;
  ui::ImagePtr image;
  std::string validDateChinese;
  std::string visitPasswordChinese;
  ns::Dictionary linkSettings;
  std::shared_ptr<DocRelation> relation;
};

namespace PXDShareChannels {

void copyExternalLink(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);
void message_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);
void weixinFriends_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);
void weixinSpace_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);
void QQ_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);
void mail_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);
void weibo_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);
void QRcode_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);

// The panel's buttons in order, 1 to 8 (copy, SMS, WeChat friends, WeChat
// moments, QQ, mail, Weibo, QR code); other indexes do nothing.
void byIndex(int index, const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter);

// The WeChat thumbnail of a messenger image: 100 points wide, the image's
// proportions, scale 1.
ui::ImagePtr weChatThumbnail(const ui::ImagePtr& image);

}  // namespace PXDShareChannels
