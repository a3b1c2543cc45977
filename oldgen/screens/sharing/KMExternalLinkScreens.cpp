/*
 * Works out the shared texts and column measures from the device at each call; nothing is cached,
 * so a changed status bar or screen size shows in the next result.
 */
#include "oldgen/screens/sharing/KMExternalLinkScreens.h"

#include "oldgen/store/KMData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace kmexternallink {

std::string localized(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

double columnWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

double screenTop() {
  // The navigation controller made here is thrown away at once; it serves only to read the height
  // of a standard bar.
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

double tableHeight() { return ui::Screen::mainScreen().bounds().height() - screenTop(); }

}  // namespace kmexternallink
