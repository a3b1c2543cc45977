#include "oldgen/screens/settings/KMLanguageSettingController.h"

void KMLanguageSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
