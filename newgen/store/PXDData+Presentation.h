// The data store's name for the shared utility's navigation-bar button: the
// template's definition, for the screens that make one.
#pragma once

#include "common/helpers/PXUtility.h"
#include "newgen/store/PXDData.h"

template <class T, class Method>
std::shared_ptr<ui::Button> PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
    const std::optional<std::string>& title, const std::shared_ptr<ui::Image>& image, bool isLeft,
    const std::shared_ptr<T>& target, Method action, std::int64_t index, std::string selector) {
  return PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(title, image, isLeft, target, action,
                                                                                  index, std::move(selector));
}
