// The launch placeholder: the window's root from the start of the launch
// until a generation shows its first screen, looking like the launch screen.
// The life-cycle code recognises the start-up state by the new generation's
// class alone, so the two are siblings, not one the kind of the other.
//
// Cloud edition: a white page with the picture "PXCLaunch_<w>-<h>" for the
// screen's pixel size (scale-aware lookup; white when there is none). Other
// editions: the view of the package's interface file "TempMainView", which
// is the property list TempMainView.plist: an array whose first object
// describes the view ("backgroundColor" as hexadecimal text, "image" the
// name of a picture filling it); a missing or unreadable file, or a missing
// picture, leaves a white page.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/ViewController.h"

class LaunchPlaceholderViewController : public ui::ViewController {
 public:
  void loadView() override;
  void viewDidLoad() override;

  // "Launch_%.0f-%.0f" of the main screen's size in pixels (whole points
  // times the scale), e.g. "Launch_750-1334".
  static std::string launchImageName();
};

class PXDTempMainViewController : public LaunchPlaceholderViewController {};
class TempMainViewController : public LaunchPlaceholderViewController {};
