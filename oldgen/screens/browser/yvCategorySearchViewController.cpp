#include "oldgen/screens/browser/yvCategorySearchViewController.h"

void yvCategorySearchViewController::viewDidLoad() {
  KMTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
