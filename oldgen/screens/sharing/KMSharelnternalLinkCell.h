// One visitor of the old internal-link screen as a white card (common/
// sharing/VisitorCardCell.h), with the old entry, texts and day dates.
#pragma once

#include <functional>
#include <memory>

#include "common/sharing/VisitorCardCell.h"
#include "oldgen/screens/sharing/KMShareInternalLinkModel.h"

// The shared card reaches its data through the protected overrides below; this class adds the
// model and three blocks, one for each kind of tap.
class KMSharelnternalLinkCell : public VisitorCardCell {
 public:
  using Block = std::function<void(const std::shared_ptr<KMSharelnternalLinkCell>& cell)>;

  using VisitorCardCell::VisitorCardCell;
  static std::shared_ptr<KMSharelnternalLinkCell> initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                                 const std::string& reuseIdentifier) {
    return std::make_shared<KMSharelnternalLinkCell>(style, reuseIdentifier);
  }
  std::string className() const override { return "KMSharelnternalLinkCell"; }

  std::shared_ptr<KMShareInternalLinkModel> model() const { return model_; }
  // Only marks the cell for a later layout pass. Changing fields inside the same model afterwards
  // does not mark it again.
  void setModel(std::shared_ptr<KMShareInternalLinkModel> m) { model_ = std::move(m); setNeedsLayout(); }
  void setDeleteVisitorBlock(Block b) { deleteVisitorBlock_ = std::move(b); }
  void setPermSettingBlock(Block b) { permSettingBlock_ = std::move(b); }
  void setShowInheritPathBlock(Block b) { showInheritPathBlock_ = std::move(b); }

 protected:
  // Null until a model is set. The pointer is borrowed from model_, so it must not be kept across
  // setModel.
  InternalLinkRules::VisitorFields* entry() const override { return model_.get(); }
  float entryHeight() const override { return model_ ? model_->getModelHeight() : 0; }
  std::optional<std::string> signedInUserID() const override;
  std::string localized(std::string_view key) const override;
  std::string dateFormatKey() const override { return "yyyy-MM-dd"; }
  ns::Date dateOfTime(const ns::Value& time) const override;
  void tapped(Tap tap) override;

 private:
  std::shared_ptr<KMShareInternalLinkModel> model_;
  // The cell owns these blocks and passes itself to them when tapped; a block that captured the
  // same cell strongly would keep it alive for good.
  Block deleteVisitorBlock_, permSettingBlock_, showInheritPathBlock_;
};
