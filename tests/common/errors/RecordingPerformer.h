// A performer that writes down what a checker asks of the data store, one
// line per call, in order:
//   "network:1" / "network:0"
//   "IPDisabled", "LogoutWithoutClearCache", "InvalidDevice(nil)", "InvalidDevice(erase)"
//   "alert:<title>|<message>|<cancel>[|<other>]"
//   "notice:<text>|<image>"
//   "changePassword"
#pragma once

#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

class RecordingPerformer : public ErrorDecisionPerformer {
 public:
  bool signedIn = true;
  std::vector<std::string> calls;
  std::vector<AlertBlock> alertBlocks;

  bool sFlagIsLogin() override { return signedIn; }
  void setSIsAvailableNetwork(bool available) override {
    calls.push_back(available ? "network:1" : "network:0");
  }
  void handleWithIPDisabled() override { calls.push_back("IPDisabled"); }
  void handleWithLogoutWithoutClearCache() override { calls.push_back("LogoutWithoutClearCache"); }
  void invalidDeviceAndLogout(const std::optional<std::string>& kind) override {
    calls.push_back("InvalidDevice(" + kind.value_or("nil") + ")");
  }
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    std::string line = "alert:" + alert.title + "|" + alert.message + "|" + alert.cancelButtonTitle;
    if (alert.otherButtonTitle) line += "|" + *alert.otherButtonTitle;
    calls.push_back(line);
    alertBlocks.push_back(std::move(block));
  }
  void showNotice(const ErrorNotice& notice) override {
    calls.push_back("notice:" + notice.text + "|" + notice.imageName);
  }
  void presentChangePassword() override { calls.push_back("changePassword"); }
};
