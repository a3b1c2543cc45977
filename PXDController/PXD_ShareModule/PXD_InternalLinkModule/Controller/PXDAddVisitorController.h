// The new generation's visitor picker (common/sharing/VisitorTreeCore.h):
// one level of the organisation per screen. The picker shows and hides the
// bar as its levels come and go and, when the root level leaves the stack,
// takes the bar and its list away. It never creates the bar: its opener
// does.
#pragma once

#include <memory>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/sharing/VisitorTreeCore.h"

class PXDAddVisitorController : public VisitorTreeCore {
 public:
  // The empty id: the organisation's roots.
  static std::shared_ptr<PXDAddVisitorController> initWithDepId(const std::string& depID);
  std::string className() const override { return "PXDAddVisitorController"; }

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didMoveToParentViewController(ui::ViewController* parent) override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  std::shared_ptr<PXDNavigationBar> navigationBar() const {
    return std::dynamic_pointer_cast<PXDNavigationBar>(navigationBarCore());
  }

 protected:
  std::string localized(std::string_view key) const override;
  std::shared_ptr<VisitorBarCore> bar() const override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  std::shared_ptr<ui::View> titleBarFor(const std::shared_ptr<NavigationBarCore>& own) const override;
  std::shared_ptr<VisitorTreeCore> makeLevel(const std::string& depID) const override { return initWithDepId(depID); }
  std::shared_ptr<ui::ViewController> makeSearch() const override;
  Step makeStep(const std::string& depID, const std::string& method) const override;
  void goBack() override { backOriginalController(); }
};
