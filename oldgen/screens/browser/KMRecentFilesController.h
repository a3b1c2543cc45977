// The old frequently-used tab's screen (the recently opened files). So far
// only what the main tab interface needs: the tab's root screen, whose tab
// item carries the tab's look.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class KMRecentFilesController : public ui::ViewController {
 public:
  static std::shared_ptr<KMRecentFilesController> init() { return std::make_shared<KMRecentFilesController>(); }
  std::string className() const override { return "KMRecentFilesController"; }
  void viewDidLoad() override;
};
