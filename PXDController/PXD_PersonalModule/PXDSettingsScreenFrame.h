// The me tab's screens of the new generation (common/screens/SettingsScreenFrame.h)
// with the new bar and the new store's texts.
#pragma once

#include <memory>
#include <string>

#include "common/screens/SettingsScreenFrame.h"
#include "newgen/store/PXDData.h"

namespace settingsscreen {

template <class Screen>
std::shared_ptr<PXDNavigationBar> addBarWithBack(const std::shared_ptr<Screen>& screen, const std::string& titleKey,
                                                 void (Screen::*back)(const std::shared_ptr<ui::Button>&),
                                                 const std::string& selector) {
  return putBarWithBack(screen, PXDNavigationBar::initWithWidth(barWidth()),
                        PXDData::sharedInstance()->getLocalizableStringForKey_withTable(titleKey), back, selector);
}

}  // namespace settingsscreen
