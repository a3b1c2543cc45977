// The texts of the notice boxes on a window, first to last.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/views/MyDefineView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

inline std::vector<std::string> noticeBoxTexts(const ui::View& window) {
  std::vector<std::string> texts;
  for (const auto& v : window.subviews()) {
    if (v->frame().width() != MyDefineViewCore::kBoxWidth) continue;
    for (const auto& sub : v->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) texts.push_back(label->text());
  }
  return texts;
}
