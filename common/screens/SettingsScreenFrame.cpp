#include "common/screens/SettingsScreenFrame.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace settingsscreen {

ui::Color backgroundColour() { return ui::Color::colorWithWhite_alpha(0.95, 1); }

double screenWidth() { return ui::Screen::mainScreen().bounds().width(); }
double screenHeight() { return ui::Screen::mainScreen().bounds().height(); }

double barWidth() { return ui::isPad() ? kPadMasterWidth : screenWidth(); }

double contentTop() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

void popScreen(ui::ViewController& screen) {
  if (auto stack = screen.navigationController()) stack->popViewControllerAnimated(true);
}

}  // namespace settingsscreen
