#include "oldgen/screens/browser/KMRecentFilesController.h"

void KMRecentFilesController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
