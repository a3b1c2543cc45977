// A home of the test's own while the guard lives: the files an earlier test
// of the process left in its home (a library, a settings file, caches) are
// not there, as in a process of its own. The standard defaults are read
// again from the new home, and from the old one once the guard goes.
#pragma once

#include <string>

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempDir.h"

namespace corvane::test {

class HomeOfItsOwn {
 public:
  HomeOfItsOwn() : previous_(ns::Sandbox::home()) {
    ns::Sandbox::setHome(home_.path());
    ns::UserDefaults::resetStandardUserDefaults();
  }
  ~HomeOfItsOwn() {
    ns::Sandbox::setHome(previous_);
    ns::UserDefaults::resetStandardUserDefaults();
  }
  const std::string& path() const { return home_.path(); }
  HomeOfItsOwn(const HomeOfItsOwn&) = delete;
  HomeOfItsOwn& operator=(const HomeOfItsOwn&) = delete;

 private:
  TempDir home_;
  std::string previous_;
};

}  // namespace corvane::test
