// The old department tree of the visitor picking (common/sharing/
// VisitorTreeCore.h): one level per screen. Back on the root level takes
// the bar and its choices away; a swipe back is refused there.
#pragma once

#include <memory>
#include <string>

#include "common/sharing/VisitorTreeCore.h"

class KMAddVisitorController : public VisitorTreeCore {
 public:
  // The empty id: the organisation's top level.
  static std::shared_ptr<KMAddVisitorController> initWithDepId(const std::string& depID);
  std::string className() const override { return "KMAddVisitorController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

 protected:
  std::string localized(std::string_view key) const override;
  std::shared_ptr<VisitorBarCore> bar() const override;
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width) const override;
  std::shared_ptr<ui::View> titleBarFor(const std::shared_ptr<NavigationBarCore>& own) const override;
  std::shared_ptr<VisitorTreeCore> makeLevel(const std::string& depID) const override { return initWithDepId(depID); }
  std::shared_ptr<ui::ViewController> makeSearch() const override;
  Step makeStep(const std::string& depID, const std::string& method) const override;
  void goBack() override { backOriginalController(); }
  bool orphanButtonFlips() const override { return true; }
};
