// The old store's settings file "Data.txt" as another version, another
// program or a damaged disk left it: read, saved, read and saved again.
// Nothing may end the process; no saved file may hold a secret's key (the
// token and the pass code live in the keychain), and a file the store wrote
// must read back to the same file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/ScratchFolder.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace {

// The application's home in a folder of the process's own.
struct Home : ScratchFolder {
  Home() : ScratchFolder("fuzz-old-settings") {
    std::filesystem::create_directories(path + "/Documents");
    std::filesystem::create_directories(path + "/Library");
    ns::Sandbox::setHome(path);
  }
};

std::string settingsPath() { return ns::Sandbox::documentsDirectory() + "/Data.txt"; }

ns::Dictionary savedFile() {
  auto saved = ns::dictionaryWithContentsOfFile(settingsPath());
  if (!saved) std::abort();
  for (const char* secret : {"tokenid", "passCode"})
    if (saved->contains(secret)) std::abort();
  return *saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Home home;
  if (!ns::File::writeAtomically(settingsPath(), std::string_view(reinterpret_cast<const char*>(data), size)))
    return 0;
  auto store = KMData::sharedInstance();
  store->initDataFromFile();
  if (!store->saveDataToFile()) return 0;
  const ns::Dictionary first = savedFile();
  store->initDataFromFile();
  if (!store->saveDataToFile()) std::abort();
  if (savedFile() != first) std::abort();
  return 0;
}
