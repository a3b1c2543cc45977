// A performer that writes down what a checker asks of the data store, one
// line per call, in order:
//   "network:1" / "network:0"
//   "IPDisabled", "LogoutWithoutClearCache", "InvalidDevice(nil)", "InvalidDevice(erase)"
//   "alert:<title>|<message>|<cancel>[|<other>]"
//   "notice:<text>|<image>"
//   "changePassword"
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

// The old generation's requests end on their sessions' own queues, so
// checks of several requests may write here at once: each write holds the
// lock.
class RecordingPerformer : public ErrorDecisionPerformer {
 public:
  bool signedIn = true;
  std::vector<std::string> calls;
  std::vector<AlertBlock> alertBlocks;
  std::mutex written;

  bool sFlagIsLogin() override { return signedIn; }
  void setSIsAvailableNetwork(bool available) override {
    note(available ? "network:1" : "network:0");
  }
  void handleWithIPDisabled() override { note("IPDisabled"); }
  void handleWithLogoutWithoutClearCache() override { note("LogoutWithoutClearCache"); }
  void invalidDeviceAndLogout(const std::optional<std::string>& kind) override {
    note("InvalidDevice(" + kind.value_or("nil") + ")");
  }
  void showAlert(const ErrorAlert& alert, AlertBlock block) override {
    std::string line = "alert:" + alert.title + "|" + alert.message + "|" + alert.cancelButtonTitle;
    if (alert.otherButtonTitle) line += "|" + *alert.otherButtonTitle;
    std::lock_guard lock(written);
    calls.push_back(line);
    alertBlocks.push_back(std::move(block));
  }
  void showNotice(const ErrorNotice& notice) override {
    note("notice:" + notice.text + "|" + notice.imageName);
  }
  void presentChangePassword() override { note("changePassword"); }

 protected:
  void note(std::string line) {
    std::lock_guard lock(written);
    calls.push_back(std::move(line));
  }
};
