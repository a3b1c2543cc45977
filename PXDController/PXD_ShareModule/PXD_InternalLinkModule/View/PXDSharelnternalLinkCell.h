// One visitor of the internal-link screen as a white card: the name, the
// owner role or the allowed and denied permissions, the expiry, and below a
// hairline either the details row (with a delete control beside the name)
// or the "inherited from" row that folds the inherited path. The card is
// built anew in every layout pass from the entry and the template; the
// entry keeps the fold state and the row height.
#pragma once

#include <functional>
#include <memory>

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDShareInternalLinkModel.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableViewCell.h"

class PXDSharelnternalLinkCell : public ui::TableViewCell {
 public:
  using Block = std::function<void(const std::shared_ptr<PXDSharelnternalLinkCell>& cell)>;

  using ui::TableViewCell::TableViewCell;
  static std::shared_ptr<PXDSharelnternalLinkCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                                  const std::string& reuseIdentifier) {
    return std::make_shared<PXDSharelnternalLinkCell>(style, reuseIdentifier);
  }
  std::string className() const override { return "PXDSharelnternalLinkCell"; }

  std::shared_ptr<PXDShareInternalLinkModel> model() const { return model_; }
  void setModel(std::shared_ptr<PXDShareInternalLinkModel> m) { model_ = std::move(m); setNeedsLayout(); }
  const ns::Dictionary& tempDic() const { return tempDic_; }
  void setTempDic(ns::Dictionary d) { tempDic_ = std::move(d); }
  void setDeleteVisitorBlock(Block b) { deleteVisitorBlock_ = std::move(b); }
  void setPermSettingBlock(Block b) { permSettingBlock_ = std::move(b); }
  void setShowInheritPathBlock(Block b) { showInheritPathBlock_ = std::move(b); }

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

 private:
  void buildCard();
  void call(const Block& block);

  std::shared_ptr<PXDShareInternalLinkModel> model_;
  ns::Dictionary tempDic_;
  Block deleteVisitorBlock_, permSettingBlock_, showInheritPathBlock_;
  std::shared_ptr<ui::Button> bgView_;
  std::shared_ptr<ui::Label> nameLabel_, allowAuth_, prohibitAuth_, timeLabel_, pathLabel_;
  std::shared_ptr<ui::Button> deleteBtn_, actionBtn_;
  std::shared_ptr<ui::ImageView> foldIndicator_;
};
