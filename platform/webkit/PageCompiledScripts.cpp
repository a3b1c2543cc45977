// What the browser compiled of the package's own scripts (the viewer's) is
// kept in the home's caches and handed back to the next browser before its
// first page runs them: a launch does not compile the viewer afresh. Only
// scripts of the installed package, one copy per script, and a kept copy
// only while the file and the browser are the ones it was made by and its
// bytes read whole; a page is handed each copy once.
#include "platform/webkit/PageDriverParts.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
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

// The file name of a script's kept copy: the script's file hashed (FNV-1a),
// so that nothing of the address becomes a path, and one copy per script
// however the page names it.
std::uint64_t fnv(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}
std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}
std::string keptName(const std::string& script) { return hex(fnv(script)) + ".code"; }
std::string keptPath(const std::string& script) { return keptFolder() + "/" + keptName(script); }

// The browser that compiles: a copy one browser made, another rejects.
// Asked once of each browser started (on the package scripts' queue, never
// the main thread).
std::optional<std::string> compilingBrowser() {
  static std::mutex m;
  static std::uint64_t askedOf = 0;
  static std::optional<std::string> known;
  auto& browser = Browser::shared();
  const std::uint64_t generation = browser.generation();
  {
    std::lock_guard lock(m);
    if (askedOf == generation && known) return known;
  }
  json version;
  if (!browser.sendAndWait("Browser.getVersion", json::object(), "", &version, 5)) return std::nullopt;
  const std::string product = textField(version, "product"), engine = textField(version, "jsVersion");
  if (product.empty() || engine.empty() || product.find('\n') != std::string::npos ||
      engine.find('\n') != std::string::npos)
    return std::nullopt;
  std::lock_guard lock(m);
  askedOf = generation;
  known = product + " " + engine;
  return known;
}

// What the copy was made from: the script's file, size and time, the kind
// of copy (one made whole by an earlier build is made again) and the
// browser that made it.
std::optional<std::string> identityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) <= kSmallestCompiledScript)
    return std::nullopt;
  auto browser = compilingBrowser();
  if (!browser) return std::nullopt;
  return "file://" + path + "\n" + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + " lazy\n" + *browser + "\n";
}

// A kept copy: its identity, then the length and sum of the copy's bytes
// (a copy damaged on the disk is made again, never handed over), then the
// bytes.
std::optional<std::string> keptCopy(const std::string& identity, const std::string& kept) {
  auto bytes = ns::File::readOwnFile(kept, kLargestCompiledCopy + 4096);
  if (!bytes || bytes->size() <= identity.size() || !std::equal(identity.begin(), identity.end(), bytes->begin()))
    return std::nullopt;
  const std::string_view rest(reinterpret_cast<const char*>(bytes->data()) + identity.size(),
                              bytes->size() - identity.size());
  const auto line = rest.find('\n');
  if (line == std::string_view::npos) return std::nullopt;
  const std::string_view data = rest.substr(line + 1);
  if (data.empty() || rest.substr(0, line) != std::to_string(data.size()) + " " + hex(fnv(data))) return std::nullopt;
  return std::string(data);
}

// Whether a copy of the identity is kept, told from its head and size alone
// (its sum is checked when it is read to be handed over).
bool keptCopyMatches(const std::string& identity, const std::string& kept) {
  auto head = ns::File::readOwnRange(kept, 0, identity.size() + 64);
  struct stat st {};
  if (!head || head->size() <= identity.size() || ::stat(kept.c_str(), &st) != 0 ||
      !std::equal(identity.begin(), identity.end(), head->begin()))
    return false;
  const std::string rest(head->begin() + static_cast<std::ptrdiff_t>(identity.size()), head->end());
  const auto space = rest.find(' ');
  if (space == std::string::npos || rest.find('\n') == std::string::npos) return false;
  const std::uint64_t expected = identity.size() + rest.find('\n') + 1;
  try {
    return expected + std::stoull(rest.substr(0, space)) == static_cast<std::uint64_t>(st.st_size);
  } catch (...) {
    return false;
  }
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
  const auto script = std::filesystem::weakly_canonical(*path, ec);
  if (ec) return std::nullopt;
  return script.string();
}

struct Shared {
  std::mutex m;
  // The addresses whose copies this process asked the browser to make: the
  // identity the copy is made for, and the session of a page that ran the
  // scripts for itself (it holds what it compiled for its later documents,
  // and is handed none of it).
  struct Asked {
    std::string identity;
    std::string session;
  };
  std::map<std::string, Asked> asked;
  // What each page's session was handed, by address (the browser keeps it
  // for the session's later documents): the copy's identity.
  std::map<std::string, std::map<std::string, std::string>> handed;
  std::uint64_t handedBrowser = 0;
};
Shared& shared() {
  static auto* s = new Shared;
  return *s;
}

// A kept copy of no script of the package's now (one that was removed, or
// renamed) goes: the folder holds one copy per script at most.
void sweepKeptCopies() {
  std::error_code ec;
  // Never through a link in the folder's place: what it names is not ours.
  if (!ns::File::ownFolder(keptFolder(), false)) return;
  for (const auto& entry : std::filesystem::directory_iterator(keptFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    bool wanted = false;
    if (name.ends_with(".code") && entry.is_regular_file(ec)) {
      auto head = ns::File::readOwnRange(entry.path().string(), 0, 4096);
      const std::string text = head ? std::string(head->begin(), head->end()) : std::string();
      const std::string first = text.substr(0, text.find('\n'));
      const auto script = first.starts_with("file://") ? packageScript(first) : std::nullopt;
      wanted = script && keptName(*script) == name && std::filesystem::is_regular_file(*script, ec);
    }
    if (!wanted) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

bool compiledCopyKept(const std::string& script) {
  auto bundle = ns::Bundle::mainBundle();
  if (!bundle) return false;
  std::error_code ec;
  const auto path = std::filesystem::weakly_canonical(bundle->resourcePath() + "/" + script, ec);
  return !ec && std::filesystem::is_regular_file(keptPath(path.string()), ec);
}

void PageDriver::offerCompiledScript(const std::string& url, const std::string& frameId) {
  // The script may be asked for before the browser tells of its document's
  // commit, as its answer may.
  if ((!fromPackagePage(frameId) && uncommittedReadRoot(frameId).empty()) || !seededScripts.insert(url).second) return;
  const auto path = packageScript(url);
  if (!path) return;
  // Read and handed over off the main thread, which meanwhile answers the
  // page's other requests (the document's ticket); in turn with the
  // script's own answer, which follows it.
  const std::string name = std::filesystem::path(*path).filename().string();
  packageScriptAnswers()->async([session = sessionId, url, script = *path, name, ahead = compilesAhead] {
    const auto identity = identityOf(script);
    if (!identity) return;
    // A page that runs the scripts ahead needs no copy: it only makes one.
    if (ahead && keptCopyMatches(*identity, keptPath(script))) return;
    auto& s = shared();
    const std::uint64_t browser = Browser::shared().generation();
    bool holdsAnother = false;
    {
      std::lock_guard lock(s.m);
      if (s.handedBrowser != browser) s.handed.clear(), s.handedBrowser = browser;
      auto& given = s.handed[session];
      if (auto it = given.find(url); it != given.end()) {
        // This page's session holds the copy already.
        if (it->second == *identity) return;
        holdsAnother = true;
      }
    }
    if (auto data = keptCopy(*identity, keptPath(script))) {
      // Before the script's answer: the browser takes it when it compiles.
      Browser::shared().send("Page.addCompilationCache", {{"url", url}, {"data", std::move(*data)}}, session);
      {
        std::lock_guard lock(s.m);
        s.handed[session][url] = *identity;
      }
      ns::Log("web page: the browser is handed its compiled copy of " + name);
      malloc_trim(0);
      return;
    }
    if (holdsAnother) {
      // The browser makes no copy of an address it holds one of.
      Browser::shared().send("Page.clearCompilationCache", json::object(), session);
      std::lock_guard lock(s.m);
      s.handed.erase(session);
    }
    {
      std::lock_guard lock(s.m);
      s.asked[url] = {*identity, ahead ? std::string() : session};
    }
    takeLongCompiledCopies();
    // The script as the browser compiles it at first, not every function of
    // it compiled ahead: a copy of the whole viewer was more than twice the
    // size, and handing it over and reading it back cost the next launch more
    // than compiling the rest as it is called.
    Browser::shared().send("Page.produceCompilationCache", {{"scripts", json::array({{{"url", url}, {"eager", false}}})}},
                           session);
  });
}

namespace {

// What was asked of the copy of the address, taken once; none when nothing
// was.
std::optional<Shared::Asked> takeAsked(const std::string& url) {
  std::lock_guard lock(shared().m);
  auto it = shared().asked.find(url);
  if (it == shared().asked.end()) return std::nullopt;
  Shared::Asked asked = std::move(it->second);
  shared().asked.erase(it);
  return asked;
}

// The kept folder, made owner-only when this makes it; never through a link
// in its place.
bool ownKeptFolder() {
  std::error_code ec;
  const bool made = std::filesystem::symlink_status(keptFolder(), ec).type() == std::filesystem::file_type::not_found;
  if (!ns::File::ownFolder(keptFolder(), true)) return false;
  if (made)
    std::filesystem::permissions(keptFolder(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ec);
  return true;
}

// A compiled copy on its way to its kept file: written to an unnamed file
// of the kept folder as it comes, summed on the way, and kept under its
// script's name once its event says which script it is. The program never
// holds the copy whole.
class CompiledCopyFile final : public LongTextSink {
 public:
  static std::unique_ptr<LongTextSink> open() {
    if (!ownKeptFolder()) return nullptr;
    const int fd = ::open(keptFolder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    return std::unique_ptr<LongTextSink>(new CompiledCopyFile(fd));
  }
  ~CompiledCopyFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void write(std::string_view bytes) override {
    if (failed_) return;
    sum_ = fnv(bytes, sum_);
    size_ += bytes.size();
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }

  bool readBack(const std::function<void(std::string_view)>& to) override {
    if (failed_) return false;
    char piece[65536];
    for (std::uint64_t at = 0; at < size_;) {
      const ssize_t n = ::pread(fd_, piece, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof piece, size_ - at)),
                                static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      to(std::string_view(piece, static_cast<std::size_t>(n)));
      at += static_cast<std::uint64_t>(n);
    }
    return true;
  }

  void finish(const json& produced, std::size_t size) override {
    const std::string url = textField(produced, "url");
    auto asked = takeAsked(url);
    if (!asked || failed_ || size != size_ || size == 0 || size > kLargestCompiledCopy) return;
    keep(url, std::move(*asked), std::exchange(fd_, -1), size_, sum_);
  }

 private:
  explicit CompiledCopyFile(int fd) : fd_(fd) {}

  // Written on the package scripts' queue: in turn with the copies read
  // there.
  static void keep(const std::string& url, Shared::Asked asked, int fd, std::uint64_t size, std::uint64_t sum) {
    const std::uint64_t browser = Browser::shared().generation();
    auto keeping = std::make_shared<ns::ActivityToken>("compiled copy kept");
    auto file = std::shared_ptr<int>(new int(fd), [](int* held) {
      ::close(*held);
      delete held;
    });
    packageScriptAnswers()->async([url, file, size, sum, keeping, asked = std::move(asked), browser] {
      const auto script = packageScript(url);
      const auto identity = script ? identityOf(*script) : std::nullopt;
      // The script changed since it was compiled: the copy is not its.
      if (!identity || *identity != asked.identity) return;
      if (!asked.session.empty()) {
        auto& s = shared();
        std::lock_guard lock(s.m);
        if (s.handedBrowser != browser) s.handed.clear(), s.handedBrowser = browser;
        s.handed[asked.session][url] = *identity;
      }
      // Made again when it is missing: no flush to the disk.
      if (ownKeptFolder() &&
          ns::File::writeAtomically(keptPath(*script), *identity + std::to_string(size) + " " + hex(sum) + "\n", *file,
                                    size, nullptr, ns::File::Access::OwnerOnly, ns::File::Durability::Scratch))
        ns::Log("web page: the browser's compiled copy of " + std::filesystem::path(*script).filename().string() +
                " is kept");
      sweepKeptCopies();
      malloc_trim(0);
    });
  }

  int fd_;
  std::uint64_t size_ = 0;
  std::uint64_t sum_ = fnv({});
  bool failed_ = false;
};

}  // namespace

void keepCompiledScript(const json& produced) {
  auto field = produced.find("data");
  if (field == produced.end() || !field->is_string()) return;
  const std::string& data = field->get_ref<const std::string&>();
  // Read from the message in place, and kept as a long copy is.
  auto file = data.empty() || data.size() > kLargestCompiledCopy ? nullptr : CompiledCopyFile::open();
  if (!file) {
    takeAsked(textField(produced, "url"));
    return;
  }
  file->write(data);
  file->finish(produced, data.size());
}

void takeLongCompiledCopies() {
  static std::once_flag once;
  std::call_once(once, [] { Browser::shared().setLongTextTaker("Page.compilationCacheProduced", "data", CompiledCopyFile::open); });
}

}  // namespace wk::detail
