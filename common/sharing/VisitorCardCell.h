// The card both generations' internal-link screens draw for one visitor:
// the name, the owner role or the allowed and denied permissions, the
// expiry, and below a hairline either the details row (with a delete
// control beside the name) or the "inherited from" row that folds the
// inherited path. The card is built anew in every layout pass from the
// entry and the template; the entry keeps the fold state and the row
// height. Each generation's cell names its entry class, texts and signed-in
// user.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/sharing/InternalLinkRules.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

class VisitorCardCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;

  const ns::Dictionary& tempDic() const { return tempDic_; }
  void setTempDic(ns::Dictionary d) { tempDic_ = std::move(d); }

  // The parts of the latest layout pass (null where the card has none).
  std::shared_ptr<ui::Button> bgView() const { return bgView_; }
  std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_; }
  std::shared_ptr<ui::Label> allowAuth() const { return allowAuth_; }
  std::shared_ptr<ui::Label> prohibitAuth() const { return prohibitAuth_; }
  std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
  std::shared_ptr<ui::Button> deleteButton() const { return deleteBtn_; }
  std::shared_ptr<ui::Button> actionButton() const { return actionBtn_; }
  std::shared_ptr<ui::ImageView> foldIndicator() const { return foldIndicator_; }
  std::shared_ptr<ui::Label> pathLabel() const { return pathLabel_; }

  void layoutSubviews() override;

  void deleteVisitor(const std::shared_ptr<ui::Button>& sender);
  void setPerm(const std::shared_ptr<ui::Button>& sender);
  void showInheritPath(const std::shared_ptr<ui::Button>& sender);
  // The unfolded inherited path's height at the path label's width.
  float getOpenSize() const;

 protected:
  enum class Tap { Delete, Settings, InheritPath };

  // What each generation's cell supplies.
  virtual InternalLinkRules::VisitorFields* entry() const = 0;
  virtual float entryHeight() const = 0;  // the entry's getModelHeight
  virtual std::optional<std::string> signedInUserID() const = 0;
  virtual std::string localized(std::string_view key) const = 0;
  // The date pattern key of the expiry ("至" and the date).
  virtual std::string dateFormatKey() const = 0;
  virtual ns::Date dateOfTime(const ns::Value& time) const = 0;
  // The tap handed to the generation's callback.
  virtual void tapped(Tap tap) = 0;

 private:
  void buildCard();

  ns::Dictionary tempDic_;
  std::shared_ptr<ui::Button> bgView_;
  std::shared_ptr<ui::Label> nameLabel_, allowAuth_, prohibitAuth_, timeLabel_, pathLabel_;
  std::shared_ptr<ui::Button> deleteBtn_, actionBtn_;
  std::shared_ptr<ui::ImageView> foldIndicator_;
};
