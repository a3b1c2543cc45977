// The platform's exception: a name, a reason and a user-information
// dictionary. Subclasses answer their own class name, so a handler that
// catches the base can still tell which kind it holds.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ns {

class Exception : public std::exception {
 public:
  Exception(std::string name, std::string reason, Dictionary userInfo = {})
      : name_(std::move(name)), reason_(std::move(reason)), userInfo_(std::move(userInfo)) {}

  static Exception exceptionWithName_reason_userInfo(std::string name, std::string reason,
                                                     Dictionary userInfo = {}) {
    return Exception(std::move(name), std::move(reason), std::move(userInfo));
  }

  const std::string& name() const { return name_; }
  const std::string& reason() const { return reason_; }
  // Empty when the raising site gave none.
  const Dictionary& userInfo() const { return userInfo_; }

  virtual std::string_view className() const { return "NSException"; }
  const char* what() const noexcept override { return reason_.c_str(); }

 private:
  std::string name_;
  std::string reason_;
  Dictionary userInfo_;
};

}  // namespace ns
