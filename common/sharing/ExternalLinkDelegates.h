// What the external-link settings screens of both generations are told by
// the editors they open: the permission chooser's new permission and the
// open-count input's text.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

class yvshareAuthorizationViewControllerDelegate {
 public:
  virtual ~yvshareAuthorizationViewControllerDelegate() = default;
  virtual void setPerm(const ns::Value& perm) = 0;
};

class MyDefineInputAlertDelegate {
 public:
  virtual ~MyDefineInputAlertDelegate() = default;
  // The field's text as typed, possibly empty.
  virtual void tappedOkMyDefineInputAlert(const std::string& text) = 0;
};
