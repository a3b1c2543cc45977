// The module router's target "PersonalModule": the me tab's screens for
// whoever asks by name: the me tab itself (the main tab bar asks for it),
// the language screen (the sign-in screen asks for it),
// the recycle-bin search screen's class (the notice
// box asks for it to know that screen) and the message centre (a deep
// link's message list). The class registers itself
// with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PersonalModule : public kit::RouterTarget {
 public:
  Target_PersonalModule();
  std::string className() const override { return "Target_PersonalModule"; }

  // "PXDRecycleSearchControllerType": the class PXDRecycleSearchController
  // (not an instance); the parameters are not read.
  ns::Value Action_PXDRecycleSearchControllerType(const ns::Value& params);
  // "PXDMessageNotificationController": the message centre made with the
  // parameters as the notification's dictionary ("messagetype",
  // "messageid"); parameters that are no dictionary make a plain one.
  ns::Value Action_PXDMessageNotificationController(const ns::Value& params);

  // "PXDSettingController": a new me tab; the parameters are not read.
  ns::Value Action_PXDSettingController(const ns::Value& params);
  // "PXDLanguageSettingController": a new language screen (the sign-in
  // screen presents it); the parameters are not read.
  ns::Value Action_PXDLanguageSettingController(const ns::Value& params);

  // Makes the router build this class for the target (again, after a test
  // replaced it).
  static void registerWithRouter();
};
