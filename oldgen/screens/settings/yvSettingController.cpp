#include "oldgen/screens/settings/yvSettingController.h"

void yvSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
