// A row of the message centre (common/metadata/ShareMessageCellCore.h) on
// the new generation's store, requests and per-user cache folder.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageModel.h"
#include "common/metadata/ShareMessageCellCore.h"

class PXDShareMessageCell : public ShareMessageCellCore {
 public:
  using ShareMessageCellCore::ShareMessageCellCore;
  static std::shared_ptr<PXDShareMessageCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);
  std::string className() const override { return "PXDShareMessageCell"; }

 protected:
  std::string text(std::string_view key) const override;
  std::shared_ptr<ui::Image> iconForType(const std::string& type) const override;
  std::optional<ns::Dictionary> signedInUser() const override;
  ns::Date dateOf(const ns::Value& time) const override;
  std::optional<std::string> fileTypeOf(const std::string& name) const override;
  std::shared_ptr<ui::Image> cutImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect) const override;
  void lookUpEntry(const std::string& namePath, LookupAnswer answer) override;
  void fetchShareThumbnail(const std::string& docid, const std::string& method, ThumbnailBytes handler) override;
  ns::URL shareMessageFolder() const override;
  std::string validityDateFormat() const override { return "yyyy/MM/dd HH:mm"; }
};
