// A row of the message centre: the document's icon (or its thumbnail once
// fetched), name and time, the unread dot and read button, then either the
// share lines (who shared with whom, granted and denied permissions, how
// long) or the reminder lines (days left, the text, the expiry). Pictures and
// videos get a square thumbnail fetched once and kept in the share-message
// cache folder.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageModel.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

class PXDShareMessageCell : public ui::TableViewCell {
 public:
  using ReadMsgBlock = std::function<void(PXDShareMessageCell& cell)>;

  PXDShareMessageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
      : ui::TableViewCell(style, std::move(reuseIdentifier)) {}
  static std::shared_ptr<PXDShareMessageCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);
  std::string className() const override { return "PXDShareMessageCell"; }

  std::shared_ptr<ui::ImageView> msgImage;
  std::shared_ptr<ui::ImageView> redPoint;
  std::shared_ptr<ui::Label> msgFileName;
  std::shared_ptr<ui::Label> msgShareTime;
  std::shared_ptr<ui::Label> msgSenderName;
  std::shared_ptr<ui::Label> msgAuthority;
  std::shared_ptr<ui::Label> msgDeny;
  std::shared_ptr<ui::Label> msgEndTime;
  std::shared_ptr<ui::Button> hasReadBtn;
  std::shared_ptr<ui::Label> duedays;
  std::shared_ptr<ui::Label> duedate;
  std::shared_ptr<ui::Label> duecontent;

  // Set on the main queue, read by the thumbnail queue.
  std::shared_ptr<PXDMessageModel> model() const;
  void setModel(std::shared_ptr<PXDMessageModel> model);
  void setReadMsgBlock(ReadMsgBlock block) { readMsgBlock_ = std::move(block); }

  void layoutSubviews() override;
  void setCellData();
  void setCellFrame();
  void readTheMsg(const std::shared_ptr<ui::Button>& sender = nullptr);

  // The record's thumbnail: looked up by its name path, fetched, cropped,
  // saved and shown, unless it is saved already or refused for good.
  void getThumbnail();
  void getThumbnailWithDocid_AndMethod(const std::shared_ptr<PXDMessageModel>& record, const std::string& docid,
                                       const std::string& method);
  // Writes the cache file and records its path in the record.
  void saveThumbnailDataWithDocid_AndData(const std::shared_ptr<PXDMessageModel>& record, const std::string& docid,
                                          const ns::Data& data);

 private:
  mutable std::mutex modelMutex_;
  std::shared_ptr<PXDMessageModel> model_;
  ReadMsgBlock readMsgBlock_;
};
