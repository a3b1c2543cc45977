// A system alert that reports its tapped button to a callback of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/AlertView.h"

class openAlertViewWithBlock : public ui::AlertView, public ui::AlertViewDelegate {
 public:
  using Block = std::function<void(const std::shared_ptr<ui::AlertView>& alertView, std::int64_t index)>;

  // One other title (not a list); the alert is its own delegate.
  static std::shared_ptr<openAlertViewWithBlock> initWithTitle_message_block_cancelButtonTitle_otherButtonTitles(
      std::optional<std::string> title, std::optional<std::string> message, Block block,
      std::optional<std::string> cancelButtonTitle, std::optional<std::string> otherButtonTitles);

  void alertView_clickedButtonAtIndex(ui::AlertView& alertView, std::int64_t buttonIndex) override;
  std::string className() const override { return "openAlertViewWithBlock"; }

  openAlertViewWithBlock(std::optional<std::string> title, std::optional<std::string> message,
                         std::optional<std::string> cancelButtonTitle, std::optional<std::string> otherButtonTitles);

 private:
  Block block_;
};
