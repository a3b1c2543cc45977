// The message centre's row, the same in both generations: the document's
// icon (or its thumbnail once fetched), name and time, the unread dot and
// read button, then either the share lines (who shared with whom, granted
// and denied permissions, how long) or the reminder lines (days left, the
// text, the expiry). Pictures and videos get a square thumbnail fetched once
// and kept in the share-message cache folder. Each generation names its
// store, requests and folder through the hooks.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/metadata/MessageRecord.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

struct RequestOutcome;
namespace TransferAnswers {
struct Row;
}

class ShareMessageCellCore : public ui::TableViewCell {
 public:
  using ReadMsgBlock = std::function<void(ShareMessageCellCore& cell)>;
  using LookupAnswer = std::function<void(const RequestOutcome& outcome)>;
  using ThumbnailBytes = std::function<void(const ns::Data& data)>;

  ShareMessageCellCore(ui::TableViewCellStyle style, std::string reuseIdentifier)
      : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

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
  std::shared_ptr<MessageRecord> model() const;
  void setModel(std::shared_ptr<MessageRecord> model);
  void setReadMsgBlock(ReadMsgBlock block) { readMsgBlock_ = std::move(block); }

  void layoutSubviews() override;
  void setCellData();
  void setCellFrame();
  void readTheMsg(const std::shared_ptr<ui::Button>& sender = nullptr);

  // The record's thumbnail: looked up by its name path, fetched, cropped,
  // saved and shown, unless it is saved already or refused for good.
  void getThumbnail();
  void getThumbnailWithDocid_AndMethod(const std::shared_ptr<MessageRecord>& record, const std::string& docid,
                                       const std::string& method);
  // Writes the cache file and records its path in the record (main queue).
  void saveThumbnailDataWithDocid_AndData(const std::shared_ptr<MessageRecord>& record, const std::string& docid,
                                          const ns::Data& data);

 protected:
  // Builds the subviews; the generation's initialiser calls it once.
  void buildSubviews();

  // ---- what each generation supplies
  virtual std::string text(std::string_view key) const = 0;
  virtual std::shared_ptr<ui::Image> iconForType(const std::string& type) const = 0;
  // The signed-in user's information ("account").
  virtual std::optional<ns::Dictionary> signedInUser() const = 0;
  virtual ns::Date dateOf(const ns::Value& time) const = 0;
  virtual std::optional<std::string> fileTypeOf(const std::string& name) const = 0;
  virtual std::shared_ptr<ui::Image> cutImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect) const = 0;
  // The name-path lookup, silent and without an overlay; the answer comes on
  // the request's own queue, once.
  virtual void lookUpEntry(const std::string& namePath, LookupAnswer answer) = 0;
  // The generation's judge row of the lookup (TransferAnswers::kPathLookup).
  virtual const TransferAnswers::Row& lookupRow() const = 0;
  // The share thumbnail's bytes; called only with a picture's bytes.
  virtual void fetchShareThumbnail(const std::string& docid, const std::string& method, ThumbnailBytes handler) = 0;
  // The share-message cache folder, made when missing.
  virtual ns::URL shareMessageFolder() const = 0;
  // The key of the validity lines' date format.
  virtual std::string validityDateFormat() const = 0;

 private:
  mutable std::mutex modelMutex_;
  std::shared_ptr<MessageRecord> model_;
  ReadMsgBlock readMsgBlock_;
};

// A generation's row: the hooks answered from its Traits (Store, the lookup
// and preview requests, localized, shareMessageFolder and the validity
// lines' date format); defined in ShareMessageCellCore+Impl.h for the
// generation's translation unit.
template <class Traits>
class ShareMessageCellOn : public ShareMessageCellCore {
 public:
  using ShareMessageCellCore::ShareMessageCellCore;

 protected:
  template <class Cell>
  static std::shared_ptr<Cell> make(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<Cell>(style, reuseIdentifier);
    cell->buildSubviews();
    return cell;
  }

  std::string text(std::string_view key) const override;
  std::shared_ptr<ui::Image> iconForType(const std::string& type) const override;
  std::optional<ns::Dictionary> signedInUser() const override;
  ns::Date dateOf(const ns::Value& time) const override;
  std::optional<std::string> fileTypeOf(const std::string& name) const override;
  std::shared_ptr<ui::Image> cutImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect) const override;
  void lookUpEntry(const std::string& namePath, LookupAnswer answer) override;
  const TransferAnswers::Row& lookupRow() const override;
  void fetchShareThumbnail(const std::string& docid, const std::string& method, ThumbnailBytes handler) override;
  ns::URL shareMessageFolder() const override;
  std::string validityDateFormat() const override;
};
