// The short grey notice near the bottom of the screen that the cloud-account
// screens show: a label on the key window that fades out and goes.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/Label.h"

struct BottomToastStyle {
  ui::Size area;         // the screen or window the toast is placed in
  bool growsWithText;    // a taller text makes the label taller (else one line high)
  double fadeDuration;   // seconds
};

// Shows the text and answers the label (nullptr when there is no key
// window to put it on).
std::shared_ptr<ui::Label> showBottomToast(const std::string& text, const BottomToastStyle& style);
