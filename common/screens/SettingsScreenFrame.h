// What the screens reached from both generations' me tabs share: the grey
// background, the custom bar as wide as the pad's master column (the screen
// on a phone) with a back button and a title, and the place of the content
// below the bars.
#pragma once

#include <memory>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"

namespace settingsscreen {

// The split container's master column.
inline constexpr double kPadMasterWidth = 321;

ui::Color backgroundColour();
// The bar's width: the master column on a pad, the screen on a phone.
double barWidth();
// Below the status bar and a standard navigation bar.
double contentTop();
double screenWidth();
double screenHeight();

// Hides the stack's own bar, greys the view and puts the given bar on it:
// the "back" image calling `back`, and the title (already looked up).
template <class Screen, class Bar>
std::shared_ptr<Bar> putBarWithBack(const std::shared_ptr<Screen>& screen, std::shared_ptr<Bar> bar,
                                    const std::string& title,
                                    void (Screen::*back)(const std::shared_ptr<ui::Button>&),
                                    const std::string& selector) {
  screen->view()->setBackgroundColor(backgroundColour());
  if (auto stack = screen->navigationController()) stack->setNavigationBarHidden(true);
  auto button = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("back"), true, screen, back, 0, selector);
  bar->setLeftBarButtonItems({button});
  bar->setTitleView(UtilOperations::customLabel_inNavigationBar(title, bar));
  screen->view()->addSubview(bar);
  return bar;
}

// Pops the screen, animated.
void popScreen(ui::ViewController& screen);

}  // namespace settingsscreen
