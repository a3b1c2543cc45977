// What the browser compiled of the package's own scripts (the viewer's) is
// kept in the home's caches and handed back to the next browser before its
// first page runs them: a launch does not compile the viewer afresh. Only
// scripts of the installed package, and a kept copy only while the file is
// the one it was made from.
#include "platform/webkit/PageDriverParts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// A compiled copy larger than this is no viewer's: it is neither kept nor
// read back.
constexpr std::uint64_t kLargestCompiledCopy = 16u << 20;
// A script no larger than this compiles sooner than its copy would cross the
// browser's pipe; it is answered on the main thread, before a copy handed
// off it could come.
constexpr std::uint64_t kSmallestCompiledScript = 128u << 10;

std::string keptFolder() { return ns::Sandbox::cachesDirectory() + "/CompiledScripts"; }

// The file name of a script's kept copy: its address hashed (FNV-1a), so
// that nothing of the address becomes a path.
std::string keptPath(const std::string& url) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : url) hash = (hash ^ c) * 0x100000001b3ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.code", static_cast<unsigned long long>(hash));
  return keptFolder() + "/" + name;
}

// What the copy was made from: the script's address, size and time, and
// the kind of copy (one made whole by an earlier build is made again).
std::optional<std::string> identityOf(const std::string& url, const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) <= kSmallestCompiledScript)
    return std::nullopt;
  return url + "\n" + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + " lazy\n";
}

// The script file of a package page's request, when it lies in the
// installed package.
std::optional<std::string> packageScript(const std::string& url) {
  auto parsed = ns::URL::URLWithString(url);
  auto path = parsed && parsed->isFileURL() ? parsed->fileSystemRepresentation() : std::nullopt;
  auto bundle = ns::Bundle::mainBundle();
  if (!path || !bundle) return std::nullopt;
  std::error_code ec;
  const auto root = std::filesystem::weakly_canonical(bundle->resourcePath(), ec);
  if (ec || !lies(*path, root.string())) return std::nullopt;
  return path;
}

// The addresses whose copies this process asked the browser to make.
std::mutex& askedMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::set<std::string>& asked() {
  static auto* s = new std::set<std::string>;
  return *s;
}

}  // namespace

void PageDriver::offerCompiledScript(const std::string& url, const std::string& frameId) {
  if (!fromPackagePage(frameId) || !seededScripts.insert(url).second) return;
  const auto path = packageScript(url);
  const auto identity = path ? identityOf(url, *path) : std::nullopt;
  if (!identity) return;
  // Read and handed over off the main thread, which meanwhile answers the
  // page's other requests (the document's ticket); in turn with the
  // script's own answer, which follows it.
  const std::string name = std::filesystem::path(*path).filename().string();
  packageScriptAnswers()->async([session = sessionId, url, identity = *identity, name] {
    const std::string kept = keptPath(url);
    {
      if (auto bytes = ns::File::readOwnFile(kept, kLargestCompiledCopy); bytes && bytes->size() > identity.size() &&
                                             std::equal(identity.begin(), identity.end(), bytes->begin())) {
        // Before the script's answer: the browser takes it when it compiles.
        const auto data = bytes->begin() + static_cast<std::ptrdiff_t>(identity.size());
        Browser::shared().send("Page.addCompilationCache", {{"url", url}, {"data", std::string(data, bytes->end())}}, session);
        ns::Log("web page: the browser is handed its compiled copy of " + name);
        return;
      }
    }
    {
      std::lock_guard lock(askedMutex());
      asked().insert(url);
    }
    // The script as the browser compiles it at first, not every function of
    // it compiled ahead: a copy of the whole viewer was more than twice the
    // size, and handing it over and reading it back cost the next launch more
    // than compiling the rest as it is called.
    Browser::shared().send("Page.produceCompilationCache", {{"scripts", json::array({{{"url", url}, {"eager", false}}})}},
                           session);
  });
}

void keepCompiledScript(const std::string& url, const std::string& data) {
  {
    std::lock_guard lock(askedMutex());
    if (!asked().erase(url)) return;
  }
  if (data.empty() || data.size() > kLargestCompiledCopy) return;
  ns::DispatchQueue::global()->async([url, data] {
    const auto path = packageScript(url);
    const auto identity = path ? identityOf(url, *path) : std::nullopt;
    if (!identity) return;
    std::error_code ec;
    if (std::filesystem::create_directory(keptFolder(), ec))
      std::filesystem::permissions(keptFolder(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
    // Made again when it is missing: no flush to the disk.
    if (ns::File::writeAtomically(keptPath(url), *identity + data, nullptr, ns::File::Access::OwnerOnly,
                                  ns::File::Durability::Scratch))
      ns::Log("web page: the browser's compiled copy of " + std::filesystem::path(*path).filename().string() + " is kept");
  });
}

}  // namespace wk::detail
