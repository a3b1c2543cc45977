#include "platform/quicklook/DocumentConverter.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include <zlib.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/quicklook/DocumentBytes.h"
#include "platform/quicklook/PdfPages.h"

namespace fs = std::filesystem;

namespace ql {

namespace {

std::mutex programMutex;
std::string programSetting;

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The wrapper script of the office program starts a splash helper that
// starts the real program; the real one is run directly, so that the child
// is one process.
std::string programToRun(const std::string& program) {
  std::error_code ec;
  const fs::path real = fs::canonical(program, ec);
  if (ec) return program;
  const fs::path direct = real.parent_path() / "soffice.bin";
  if (real.filename() != "soffice.bin" && isExecutableFile(direct.string())) return direct.string();
  return real.string();
}

bool kindIsSafe(const std::string& extension) {
  if (extension.empty() || extension.size() > 8) return false;
  return std::all_of(extension.begin(), extension.end(),
                     [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// A stream's bytes inflated, no more than `most` of them (nothing when they
// do not inflate).
std::optional<std::string> inflatedStream(std::string_view packed, std::size_t most) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  std::string out;
  char buffer[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  int rc = Z_OK;
  while (rc == Z_OK && out.size() < most) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  if (rc != Z_OK && rc != Z_STREAM_END) return std::nullopt;
  return out;
}

// Whether page content shows a string: a text operator (Tj, TJ, ', ")
// right after a string or an array that is not empty.
bool contentShowsAString(std::string_view content) {
  const auto delimiter = [](char c) { return std::isspace(static_cast<unsigned char>(c)) || std::strchr("()<>[]{}/%", c); };
  for (std::size_t at = 0; at < content.size(); ++at) {
    std::size_t length = 0;
    if (content.compare(at, 2, "Tj") == 0 || content.compare(at, 2, "TJ") == 0)
      length = 2;
    else if (content[at] == '\'' || content[at] == '"')
      length = 1;
    else
      continue;
    if (at + length < content.size() && !delimiter(content[at + length])) continue;
    std::size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(content[before - 1]))) --before;
    if (before < 2) continue;
    const char close = content[before - 1], open = content[before - 2];
    if ((close == ')' && open != '(') || (close == '>' && open != '<') || (close == ']' && open != '['))
      return true;
  }
  return false;
}

// Whether a PDF plainly shows text, told from its bytes without the PDF
// reader (which, once loaded, the program keeps): a stream of no font,
// picture or other typed object (a page's content) shows a string.
// Unsure is false, and the reader looks.
bool pdfPlainlyShowsText(const std::string& path) {
  constexpr std::uint64_t kLargestLookedAt = 16u << 20;
  constexpr std::size_t kLargestContent = 8u << 20;
  const auto bytes = ns::File::readOwnFile(path, kLargestLookedAt);
  if (!bytes) return false;
  const std::string_view pdf(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  for (std::size_t at = pdf.find("stream"); at != std::string_view::npos; at = pdf.find("stream", at)) {
    std::size_t begin = at + 6;
    const bool opens = !(at >= 3 && pdf.compare(at - 3, 3, "end") == 0);
    at = begin;
    if (!opens) continue;
    if (begin < pdf.size() && pdf[begin] == '\r') ++begin;
    if (begin >= pdf.size() || pdf[begin] != '\n') continue;
    ++begin;
    const std::size_t end = pdf.find("endstream", begin);
    if (end == std::string_view::npos) break;
    const std::size_t object = pdf.rfind(" obj", begin);
    at = end + 9;
    if (object == std::string_view::npos) continue;
    const std::string_view dictionary = pdf.substr(object, begin - object);
    bool typed = false;
    for (const char* key : {"/Type", "/Subtype", "/Length1", "/Length2", "/Length3", "/DecodeParms", "/BBox"})
      typed = typed || dictionary.find(key) != std::string_view::npos;
    if (typed) continue;
    const bool flate = dictionary.find("/FlateDecode") != std::string_view::npos;
    if (!flate && dictionary.find("/Filter") != std::string_view::npos) continue;
    const std::string_view packed = pdf.substr(begin, end - begin);
    const auto content = flate ? inflatedStream(packed, kLargestContent) : std::optional<std::string>(packed);
    if (content && contentShowsAString(*content)) return true;
  }
  return false;
}

// Whether a PDF's pages show nothing at all: no text and nothing drawn on
// any. A PDF that cannot be read, or of more pages than are looked at, is
// taken to show something.
bool pdfShowsNothing(const std::string& path) {
  constexpr int kPagesLookedAt = 50;
  // The two conversions at once look one after the other.
  static std::mutex looking;
  std::lock_guard lock(looking);
  const auto pages = PdfPages::open(path);
  if (!pages || pages->count() > kPagesLookedAt) return false;
  for (int i = 0; i < pages->count(); ++i) {
    const std::string text = pages->text(i);
    if (text.find_first_not_of(" \t\r\n\f") != std::string::npos) return false;
    const ui::ImagePtr picture = pages->picture(i, 200, 1);
    if (!picture) return false;
    const auto& pixels = picture->pixels();
    for (std::size_t p = 0; p + 3 < pixels.size(); p += 4)
      if (pixels[p] < 250 || pixels[p + 1] < 250 || pixels[p + 2] < 250) return false;
  }
  return true;
}

// Why the document cannot be converted, told from its bytes alone: one whose
// first bytes cannot start its kind is damaged (the office program would
// otherwise read it as plain text and "convert" the noise), and an archive
// kind kept in a compound file with an encrypted package is protected by a
// password.
std::optional<std::string> documentRefusal(const std::string& path, const std::string& kind) {
  static const std::set<std::string> zipKinds{"docx", "dotx", "docm", "dotm", "xlsx", "xlsm", "xltx", "xltm",
                                              "pptx", "pptm", "ppsx", "potx", "odt",  "ods",  "odp",  "ott",
                                              "ots",  "otp",  "odg"};
  static const std::set<std::string> binaryKinds{"doc", "dot", "xls", "xlt", "ppt", "pps", "pot", "wps", "et", "dps"};
  const bool zip = zipKinds.count(kind) > 0, binary = binaryKinds.count(kind) > 0;
  if (!zip && !binary && kind != "rtf") return std::nullopt;
  const auto read = ns::File::readOwnRange(path, 0, 4096);
  if (!read) return "the document cannot be read";
  const std::string head(read->begin(), read->end());
  const bool compound = head.rfind(kCompoundFileMark, 0) == 0;
  bool whole = true;
  if (zip && compound && compoundFileNames(path, u"EncryptedPackage")) return "the document is protected by a password";
  if (zip) whole = head.rfind("PK\x03\x04", 0) == 0;
  else if (kind == "rtf") whole = head.rfind("{\\rtf", 0) == 0;
  // The binary kinds are compound files; many such files are really web
  // pages or RTF under that name, which have no NUL byte.
  else whole = compound || head.find('\0') == std::string::npos;
  if (!whole) return "the document is damaged";
  // Parts that inflate past what the office program can lay out within its
  // limits would end in a blank page, if at all.
  if (const auto inflated = zip ? archiveInflatedBytes(path) : std::nullopt;
      inflated && *inflated > DocumentConverter::kMostInflatedBytes)
    return "the document's parts inflate past " + std::to_string(DocumentConverter::kMostInflatedBytes >> 20) + " MiB";
  return std::nullopt;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Macros never run, links from the document are not followed, nothing is
// looked for online; every start reads these again.
constexpr const char* kProfileSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="CheckDocumentEvents" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Writer/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>2</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Content/Update"><prop oor:name="Link" oor:op="fuse"><value>1</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="CrashReport" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="CollectUsageInformation" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Jobs/Jobs/org.openoffice.Office.Jobs:Job['UpdateCheck']/Arguments"><prop oor:name="AutoCheckEnabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Java/VirtualMachine"><prop oor:name="Enable" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Inet/Settings"><prop oor:name="ooInetProxyType" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)";

// Internet sockets (and the ring that could open them) are refused: the
// child reaches no other machine even where namespaces are not allowed.
// Local sockets stay, the office program talks to itself through them.
bool socketFilterBuilt(std::vector<sock_filter>& program) {
#if defined(__x86_64__)
  constexpr std::uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr std::uint32_t arch = AUDIT_ARCH_AARCH64;
#else
  (void)program;
  return false;
#endif
#if defined(__x86_64__) || defined(__aarch64__)
  const std::uint32_t refused = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
  program = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#if defined(__x86_64__)
      // The x32 calls have numbers of their own.
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, refused),
#endif
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_UNIX, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, refused),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return true;
#endif
}

// Written only by the child between fork and exec: no allocation there.
void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

bool writeProcFile(const char* path, const char* text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::size_t size = std::strlen(text);
  const ssize_t n = write(fd, text, size);
  close(fd);
  return n == static_cast<ssize_t>(size);
}

// What the office program's exit status 81 asks: to be started again.
constexpr int kRestartStatus = 81;

enum ChildFlag : unsigned char { kNamespaced = 1, kFiltered = 2 };

}  // namespace

bool DocumentConverter::isWholePDF(const std::string& path) {
  const ns::HeldFile held(path);
  char head[5] = {};
  if (!held.ok() || pread(held.fd(), head, 5, 0) != 5 || std::memcmp(head, "%PDF-", 5) != 0) return false;
  const std::uint64_t tail = std::min<std::uint64_t>(held.size(), 1024);
  std::string end(static_cast<std::size_t>(tail), '\0');
  const ssize_t n = pread(held.fd(), end.data(), end.size(), static_cast<off_t>(held.size() - tail));
  return n >= 0 && end.substr(0, static_cast<std::size_t>(n)).find("%%EOF") != std::string::npos;
}

namespace {

std::string describeEnd(int status) {
  if (WIFSIGNALED(status)) return "the converter ended by signal " + std::to_string(WTERMSIG(status));
  return "the converter ended with status " + std::to_string(WEXITSTATUS(status));
}

std::string seconds(double s) {
  std::ostringstream out;
  out << s;
  return out.str();
}

struct ChildEnd {
  std::optional<std::string> failure;  // the child could not run or ran over
  int status = 0;
};

// The end of what the child wrote, on one line, for the log.
std::string lastWords(const std::string& logPath) {
  const std::uint64_t size = ns::File::ownFileSize(logPath).value_or(0);
  const std::uint64_t tail = std::min<std::uint64_t>(size, 400);
  const auto read = ns::File::readOwnRange(logPath, size - tail, tail);
  std::string text = read ? std::string(read->begin(), read->end()) : std::string();
  for (char& c : text)
    if (c == '\n' || c == '\r' || static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

void removeQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

constexpr const char* kSlotLock = ".busy";
constexpr const char* kProfileMade = ".made";

// The office program's profile holds this once a child has ended by itself
// in it; one without it was cut short while it was being made.
void markProfileMade(const std::string& slot) {
  const std::string marker = slot + "/profile/" + kProfileMade;
  ns::File::writeAtomically(marker, std::string_view(), nullptr, ns::File::Access::OwnerOnly,
                            ns::File::Durability::Scratch);
}

// What a conversion killed with its process left in its slot: the work
// folder (the copied document, the office program's temporary files) and a
// profile never made whole.
void clearSlot(const fs::path& slot) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(slot, ec))
    if (entry.path().filename().string().rfind("job-", 0) == 0) removeQuietly(entry.path().string());
  if (fs::exists(slot / "profile", ec) && !fs::exists(slot / "profile" / kProfileMade, ec))
    removeQuietly((slot / "profile").string());
}

// A lock on the slot's lock file, held while one conversion uses the slot:
// by a thread of this process or by another process, it tells a live slot
// from one whose conversion was killed (the lock goes with its process).
int lockSlot(const fs::path& slot) {
  const int fd = open((slot / kSlotLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  close(fd);
  return -1;
}

// Taking slots and clearing them never overlap within this process.
std::mutex slotsMutex;

// Clears every slot under the profile folder that nobody holds, and `own`
// (held by the caller) too.
void removeStaleWorkIn(const std::string& folder, const std::string& own) {
  std::lock_guard lock(slotsMutex);
  std::error_code ec;
  // Only the program's own folders: what a link names is no conversion's.
  if (!ns::File::ownFolder(folder, false)) return;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.symlink_status(ec).type() != fs::file_type::directory ||
        entry.path().filename().string().rfind("slot-", 0) != 0)
      continue;
    if (entry.path() == fs::path(own)) {
      clearSlot(entry.path());
      continue;
    }
    const int fd = lockSlot(entry.path());
    if (fd < 0) continue;
    clearSlot(entry.path());
    close(fd);
  }
}

// The slot a conversion runs in, held until it ends: `preferred` unless
// another process holds that one, then the next of the same turn.
struct SlotHold {
  std::string folder;
  int fd = -1;
  SlotHold() = default;
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;
  ~SlotHold() {
    if (fd >= 0) close(fd);
  }
};

bool holdSlot(const std::string& profile, int preferred, SlotHold& hold) {
  std::lock_guard lock(slotsMutex);
  std::error_code ec;
  fs::create_directories(profile, ec);
  chmod(profile.c_str(), 0700);
  for (int turn = 0; turn < 8; ++turn) {
    const fs::path slot =
        fs::path(profile) / ("slot-" + std::to_string(preferred + turn * DocumentConverter::kParallelChildren));
    fs::create_directories(slot, ec);
    chmod(slot.c_str(), 0700);
    const int fd = lockSlot(slot);
    if (fd < 0) continue;
    hold.folder = slot.string();
    hold.fd = fd;
    return true;
  }
  return false;
}

}  // namespace

struct DocumentConverter::Impl {
  struct Job {
    std::string source, extension, destination;
    std::vector<Completion> completions;
    std::unique_ptr<ns::ActivityToken> activity;
  };

  mutable std::mutex m;
  std::string profile;
  double limitSeconds = kDefaultSeconds;
  std::size_t limitBytes = kDefaultMemoryBytes;
  Confinement confinement;
  // By destination: the running and the waiting ones.
  std::map<std::string, std::shared_ptr<Job>> jobs;
  std::deque<std::shared_ptr<Job>> waiting;
  bool slotBusy[kParallelChildren] = {};
  std::optional<ChildReport> lastReport;
  std::uint64_t started = 0;
  std::shared_ptr<ns::DispatchQueue> admissions = ns::DispatchQueue::serial("document converter admissions");

  std::string profileLocked() const {
    return profile.empty() ? ns::Sandbox::cachesDirectory() + "/DocumentConverter" : profile;
  }

  // Under the lock: hands waiting jobs to free slots.
  void startWaiting() {
    for (int slot = 0; slot < kParallelChildren && !waiting.empty(); ++slot) {
      if (slotBusy[slot]) continue;
      slotBusy[slot] = true;
      std::shared_ptr<Job> job = waiting.front();
      waiting.pop_front();
      struct Settings {
        std::string profile;
        double seconds;
        std::size_t bytes;
        Confinement confinement;
      } settings{profileLocked(), limitSeconds, limitBytes, confinement};
      try {
        std::thread([this, job, slot, settings] {
          ChildReport report;
          std::optional<std::string> failure;
          SlotHold hold;
          if (holdSlot(settings.profile, slot, hold)) {
            removeStaleWorkIn(settings.profile, hold.folder);
            failure = run(*job, hold.folder, settings.seconds, settings.bytes, settings.confinement, report);
          } else {
            failure = "no free place for the converter's profile";
          }
          if (failure) ns::Log("document converter: " + job->extension + ": " + *failure);
          finish(job, slot, failure, report);
        }).detach();
      } catch (const std::system_error&) {
        slotBusy[slot] = false;
        jobs.erase(job->destination);
        post(job->completions, "no thread for the conversion");
        job->completions.clear();
      }
    }
  }

  // What can be told without the office program is told before the job
  // waits for a child: such a document fails at once, whatever else runs.
  void admit(const std::shared_ptr<Job>& job) {
    std::optional<std::string> refused;
    const std::string program = DocumentConverter::programPath();
    struct stat st {};
    if (program.empty() || !isExecutableFile(program)) refused = "no converter program";
    else if (stat(job->source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) refused = "the document cannot be read";
    else refused = documentRefusal(job->source, job->extension);
    if (!refused) {
      std::lock_guard lock(m);
      waiting.push_back(job);
      startWaiting();
      return;
    }
    ns::Log("document converter: " + job->extension + ": " + *refused);
    std::vector<Completion> completions;
    {
      std::lock_guard lock(m);
      jobs.erase(job->destination);
      completions.swap(job->completions);
    }
    post(completions, refused);
    job->activity.reset();
  }

  static void post(std::vector<Completion>& completions, const std::optional<std::string>& failure) {
    for (auto& done : completions) {
      ns::DispatchQueue::main()->async([done = std::move(done), failure] {
        if (done) done(failure);
      });
    }
  }

  void finish(const std::shared_ptr<Job>& job, int slot, const std::optional<std::string>& failure,
              const ChildReport& report) {
    std::vector<Completion> completions;
    {
      std::lock_guard lock(m);
      jobs.erase(job->destination);
      completions.swap(job->completions);
      slotBusy[slot] = false;
      lastReport = report;
      startWaiting();
    }
    post(completions, failure);
    job->activity.reset();
  }

  static std::optional<std::string> checkedOutput(const ChildEnd& end, const std::string& work,
                                                  const std::string& input, const std::string& destination);
  std::optional<std::string> run(const Job& job, const std::string& slot, double limit, std::size_t bytes,
                                        const Confinement& confinement, ChildReport& report);
};

// ---------------------------------------------------------------- the child

namespace {

struct ChildPlan {
  std::string program;
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::string workFolder;
  std::string logPath;
  double seconds = 0;
  std::size_t bytes = 0;
  DocumentConverter::Confinement confinement;
};

ChildEnd runChild(const ChildPlan& plan, DocumentConverter::ChildReport& report) {
  ChildEnd end;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(plan.program.c_str()));
  for (const auto& a : plan.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : plan.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const std::string uidMap = std::to_string(getuid()) + " " + std::to_string(getuid()) + " 1";
  const std::string gidMap = std::to_string(getgid()) + " " + std::to_string(getgid()) + " 1";
  std::vector<sock_filter> filter;
  const bool filterBuilt = plan.confinement.socketFilter && socketFilterBuilt(filter);
  sock_fprog filterProgram{static_cast<unsigned short>(filter.size()), filter.data()};

  const int nullIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int log = open(plan.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  int status[2];
  if (nullIn < 0 || log < 0 || pipe2(status, O_CLOEXEC) != 0) {
    if (nullIn >= 0) close(nullIn);
    if (log >= 0) close(log);
    end.failure = "the converter could not be started";
    return end;
  }
  const rlim_t cpu = static_cast<rlim_t>(plan.seconds) * 2 + 10;
  const rlim_t memory = static_cast<rlim_t>(plan.bytes);
  // Output beyond this is no document a person reads.
  const rlim_t fileSize = rlim_t(2) << 30;
  const pid_t parent = getpid();
  const auto began = std::chrono::steady_clock::now();

  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    unsigned char flags = 0;
    if (plan.confinement.networkNamespace) {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) {
        writeProcFile("/proc/self/setgroups", "deny");
        if (writeProcFile("/proc/self/uid_map", uidMap.c_str()) && writeProcFile("/proc/self/gid_map", gidMap.c_str()))
          flags |= kNamespaced;
        else
          _exit(126);  // files could not be written with an unmapped owner
      } else if (unshare(CLONE_NEWNET) == 0) {
        flags |= kNamespaced;
      }
    }
    rlimit limit{memory, memory};
    setrlimit(RLIMIT_AS, &limit);
    limit = {cpu, cpu};
    setrlimit(RLIMIT_CPU, &limit);
    limit = {fileSize, fileSize};
    setrlimit(RLIMIT_FSIZE, &limit);
    limit = {0, 0};
    setrlimit(RLIMIT_CORE, &limit);
    dup2(nullIn, 0);
    dup2(log, 1);
    dup2(log, 2);
    // Whatever this process holds open (sockets, stores) does not reach
    // the child.
    syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */);
    if (chdir(plan.workFolder.c_str()) != 0) _exit(127);
    if (filterBuilt) {
      if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filterProgram) != 0)
        _exit(125);
      flags |= kFiltered;
    }
    writeAll(status[1], reinterpret_cast<const char*>(&flags), 1);
    execve(argv[0], argv.data(), envp.data());
    const int error = errno;
    writeAll(status[1], reinterpret_cast<const char*>(&error), sizeof error);
    _exit(127);
  }
  close(status[1]);
  close(nullIn);
  close(log);
  if (pid > 0) setpgid(pid, pid);
  if (pid < 0) {
    close(status[0]);
    end.failure = "the converter could not be started";
    return end;
  }

  // The flags, then nothing (it runs) or the reason exec failed.
  unsigned char flags = 0;
  int execError = 0;
  bool gotFlags = false, execFailed = false;
  {
    char buffer[1 + sizeof(int)];
    std::size_t have = 0;
    for (;;) {
      const ssize_t n = read(status[0], buffer + have, sizeof buffer - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      have += static_cast<std::size_t>(n);
      if (have == sizeof buffer) break;
    }
    if (have >= 1) gotFlags = true, flags = static_cast<unsigned char>(buffer[0]);
    if (have == sizeof buffer) execFailed = true, std::memcpy(&execError, buffer + 1, sizeof(int));
  }
  close(status[0]);
  report.childStarted = true;
  report.networkNamespace = flags & kNamespaced;
  report.socketFilter = flags & kFiltered;

  const auto deadline = began + std::chrono::duration<double>(plan.seconds);
  bool overran = false;
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | WNOHANG) == 0 && info.si_pid == pid) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      overran = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    } else {
      // Kernels without process descriptors: looked at ten times a second.
      poll(nullptr, 0, static_cast<int>(std::min<long long>(left, 100)));
    }
  }
  if (pidfd >= 0) close(pidfd);
  // Helpers it started go with it; the leader, not yet reaped, keeps the
  // group's number from being given to anyone else meanwhile.
  kill(-pid, SIGKILL);
  int waitStatus = 0;
  rusage usage{};
  while (wait4(pid, &waitStatus, 0, &usage) < 0 && errno == EINTR) {
  }
  report.peakMemoryBytes = static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  end.status = waitStatus;

  if (overran) {
    end.failure = "the conversion took longer than " + seconds(plan.seconds) + " s";
  } else if (!gotFlags) {
    end.failure = "the converter could not be confined";
  } else if (execFailed) {
    end.failure = std::string("the converter could not be run: ") + std::strerror(execError);
  }
  return end;
}

// The checked PDF into place whole: moved there from the work folder, or,
// where that lies on another file system, copied beside the destination
// first; no reader ever meets half of it.
std::optional<std::string> store(const std::string& pdf, const std::string& destination) {
  std::error_code ec;
  const fs::path target(destination);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  {
    const ns::HeldFile held(pdf);
    const bool synced = held.ok() && fchmod(held.fd(), 0600) == 0 && fsync(held.fd()) == 0;
    if (synced && rename(pdf.c_str(), destination.c_str()) == 0) return std::nullopt;
    if (synced && errno != EXDEV) return "the PDF cannot be stored";
  }
  if (!ns::File::copyOwnRangeAtomically(pdf, 0, UINT64_MAX, destination))
    return "the PDF cannot be stored";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DocumentConverter::Impl::run(const Job& job, const std::string& slot, double limit,
                                                         std::size_t bytes, const Confinement& confinement,
                                                         ChildReport& report) {
  const std::string program = DocumentConverter::programPath();
  if (program.empty() || !isExecutableFile(program)) return "no converter program";
  std::error_code ec;
  fs::create_directories(fs::path(slot) / "profile" / "user", ec);
  if (ec) return "no folder for the converter's profile";
  if (confinement.profileSettings) {
    if (!ns::File::writeAtomically(slot + "/profile/user/registrymodifications.xcu", std::string_view(kProfileSettings),
                                   nullptr, ns::File::Access::OwnerOnly, ns::File::Durability::Scratch))
      return "the converter's profile cannot be written";
  }

  // A work folder of this conversion: the document under a plain name, and
  // the program's output.
  std::string work = slot + "/job-XXXXXX";
  if (!mkdtemp(work.data())) return "no work folder for the conversion";
  struct Cleanup {
    std::string path;
    ~Cleanup() { removeQuietly(path); }
  } cleanup{work};
  const std::string input = work + "/document." + job.extension;
  fs::create_directories(work + "/out", ec);
  fs::create_directories(work + "/tmp", ec);
  if (!ns::File::copyOwnRangeAtomically(job.source, 0, UINT64_MAX, input, nullptr,
                                        ns::File::Durability::Scratch))
    return "the document cannot be read";

  ChildPlan plan;
  plan.program = programToRun(program);
  plan.args = {"-env:UserInstallation=" + ns::URL::fileURLWithPath(slot + "/profile").absoluteString(),
               "--headless",
               "--invisible",
               "--nologo",
               "--nodefault",
               "--norestore",
               "--nolockcheck",
               "--nofirststartwizard",
               "--convert-to",
               "pdf",
               "--outdir",
               work + "/out",
               input};
  plan.env = {"PATH=/usr/bin:/bin", "HOME=" + slot, "TMPDIR=" + work + "/tmp", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
              "SAL_USE_VCLPLUGIN=svp"};
  plan.workFolder = work;
  plan.logPath = work + "/converter.log";
  plan.seconds = limit;
  plan.bytes = bytes;
  plan.confinement = confinement;

  // A fresh profile makes the office program end with its restart status
  // once it has set the profile up; the splash helper we leave out would
  // start it again, so this does, within the same time limit.
  const auto began = std::chrono::steady_clock::now();
  ChildEnd end;
  for (int start = 0;; ++start) {
    plan.seconds = limit - std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (plan.seconds <= 0) return "the conversion took longer than " + seconds(limit) + " s";
    const double before = report.seconds;
    end = runChild(plan, report);
    report.seconds += before;
    if (end.failure && end.failure->rfind("the conversion took longer", 0) == 0)
      end.failure = "the conversion took longer than " + seconds(limit) + " s";
    // A child that ended by itself left its profile whole.
    if (!end.failure && WIFEXITED(end.status)) markProfileMade(slot);
    if (end.failure || start == 2 || !WIFEXITED(end.status) || WEXITSTATUS(end.status) != kRestartStatus) break;
  }
  if (report.childStarted) {
    std::lock_guard lock(m);
    ++started;
  }
  std::optional<std::string> failure = checkedOutput(end, work, input, job.destination);
  if (failure) ns::Log("document converter: the office program said: " + lastWords(plan.logPath));
  return failure;
}

std::optional<std::string> DocumentConverter::Impl::checkedOutput(const ChildEnd& end, const std::string& work,
                                                                  const std::string& input,
                                                                  const std::string& destination) {
  if (end.failure) return end.failure;
  const std::string pdf = work + "/out/document.pdf";
  struct stat out {};
  if (lstat(pdf.c_str(), &out) != 0 || !S_ISREG(out.st_mode)) {
    if (end.status != 0) return describeEnd(end.status);
    return "the document could not be converted";
  }
  if (end.status != 0) return describeEnd(end.status);
  if (!DocumentConverter::isWholePDF(pdf)) return "the converted PDF is incomplete";
  // A blank page for a document with text is the office program giving up
  // quietly, not the document.
  // The reader only for a copy that may show nothing.
  if (!pdfPlainlyShowsText(pdf) && pdfShowsNothing(pdf) && documentHoldsText(input))
    return "the converted PDF shows none of the document's content";
  return store(pdf, destination);
}

// ---------------------------------------------------------------- the front

DocumentConverter& DocumentConverter::shared() {
  static DocumentConverter* converter = new DocumentConverter();  // lives to the process's end
  return *converter;
}

DocumentConverter::DocumentConverter() : impl_(std::make_unique<Impl>()) {}
DocumentConverter::~DocumentConverter() = default;

std::string DocumentConverter::programPath() {
  {
    std::lock_guard lock(programMutex);
    if (!programSetting.empty()) return isExecutableFile(programSetting) ? programSetting : std::string();
  }
  const char* path = std::getenv("PATH");
  for (const char* name : {"soffice", "libreoffice"}) {
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
      if (dir.empty()) continue;
      const std::string candidate = dir + "/" + name;
      if (isExecutableFile(candidate)) return candidate;
    }
  }
  return {};
}

void DocumentConverter::setProgramPath(std::string path) {
  std::lock_guard lock(programMutex);
  programSetting = std::move(path);
}

bool DocumentConverter::available() { return !programPath().empty(); }

void DocumentConverter::convert(const std::string& source, const std::string& extension,
                                const std::string& destination, Completion done) {
  const std::string kind = lowered(extension);
  auto failNow = [&](std::string why) {
    ns::Log("document converter: " + why);
    ns::DispatchQueue::main()->async([done = std::move(done), why = std::move(why)] {
      if (done) done(why);
    });
  };
  if (!kindIsSafe(kind)) return failNow("not a document kind: " + extension);
  if (destination.empty() || source.empty()) return failNow("no document or no destination");
  const std::string key = fs::path(destination).lexically_normal().string();

  std::lock_guard lock(impl_->m);
  auto running = impl_->jobs.find(key);
  if (running != impl_->jobs.end()) {
    running->second->completions.push_back(std::move(done));
    return;
  }
  auto job = std::make_shared<Impl::Job>();
  job->source = source;
  job->extension = kind;
  job->destination = key;
  job->completions.push_back(std::move(done));
  job->activity = std::make_unique<ns::ActivityToken>("document converter");
  impl_->jobs[key] = job;
  // In the order of the calls, so that conversions start in that order.
  impl_->admissions->async([impl = impl_.get(), job] { impl->admit(job); });
}

void DocumentConverter::removeStaleWork() { removeStaleWorkIn(profileFolder(), {}); }

void DocumentConverter::setProfileFolder(const std::string& folder) {
  std::lock_guard lock(impl_->m);
  impl_->profile = folder;
}

std::string DocumentConverter::profileFolder() const {
  std::lock_guard lock(impl_->m);
  return impl_->profileLocked();
}

void DocumentConverter::setLimits(double seconds, std::size_t memoryBytes) {
  std::lock_guard lock(impl_->m);
  if (seconds > 0) impl_->limitSeconds = seconds;
  if (memoryBytes > 0) impl_->limitBytes = memoryBytes;
}

std::optional<DocumentConverter::ChildReport> DocumentConverter::lastChildReport() const {
  std::lock_guard lock(impl_->m);
  return impl_->lastReport;
}

std::uint64_t DocumentConverter::childrenStarted() const {
  std::lock_guard lock(impl_->m);
  return impl_->started;
}

void DocumentConverter::setConfinementForTesting(Confinement confinement) {
  std::lock_guard lock(impl_->m);
  impl_->confinement = confinement;
}

}  // namespace ql
