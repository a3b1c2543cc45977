// Office documents to PDF on the device, one confined child process of the
// office program (headless) per document: a time limit and a memory limit,
// its own profile, macros never run and no network (a network namespace
// where the kernel allows one, sockets of the internet families refused in
// any case, and the profile forbidding outside links). Nothing is started
// before the first conversion; the main queue never waits on a child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ql {

class DocumentConverter {
 public:
  // std::nullopt on success, else a short reason for the log (never shown
  // to the user as it is).
  using Completion = std::function<void(std::optional<std::string> failure)>;

  static constexpr double kDefaultSeconds = 60;
  static constexpr std::size_t kDefaultMemoryBytes = std::size_t(1536) << 20;
  // An archive kind whose parts inflate past this is refused before any
  // child starts.
  static constexpr std::uint64_t kMostInflatedBytes = std::uint64_t(512) << 20;
  // Children at once; further conversions wait for a free one.
  static constexpr int kParallelChildren = 2;

  static DocumentConverter& shared();

  // The converter program: the setting when one is set, else "soffice" or
  // "libreoffice" found on PATH. Empty when there is none.
  static std::string programPath();
  // Empty: found on PATH again.
  static void setProgramPath(std::string path);
  static bool available();
  // Whether the file is a PDF written to its end (its first and last bytes
  // say so), as every copy the converter hands over is.
  static bool isWholePDF(const std::string& path);

  // Converts the office document `source` (its kind by `extension`, such as
  // "docx", letters and digits only) into a PDF at `destination`. The PDF
  // appears there only whole (a temporary file beside it, then a rename); on
  // a failure nothing new is left there. Calls for one destination while it
  // converts are joined: one conversion, every completion called. Each
  // completion runs exactly once, on the main queue. A document that can be
  // refused from its bytes alone (damaged, protected by a password) fails
  // at once, without waiting for a child, and so does an archive kind whose
  // parts inflate past kMostInflatedBytes. A PDF that shows nothing of a
  // document holding text is a failure, not a copy.
  void convert(const std::string& source, const std::string& extension, const std::string& destination,
               Completion done);

  // Removes what conversions killed with their process left under the
  // profile folder (their work folders, a profile cut short while it was
  // made), leaving the slots of running conversions, this process's or
  // another's, alone. Every conversion does so too. Reads files: not for the
  // main queue.
  void removeStaleWork();

  // Where the converter's own profile lives (default: a folder under the
  // home's cache). Read when a conversion starts.
  void setProfileFolder(const std::string& folder);
  std::string profileFolder() const;
  // The wall-clock limit of one child and the address space it may use.
  void setLimits(double seconds, std::size_t memoryBytes);

  // What the last child ran in and used (for the log and the benchmark).
  struct ChildReport {
    bool childStarted = false;
    bool networkNamespace = false;  // its own, empty network
    bool socketFilter = false;      // internet sockets refused by the kernel
    std::int64_t peakMemoryBytes = 0;
    double seconds = 0;
  };
  std::optional<ChildReport> lastChildReport() const;
  // Children started since the process began.
  std::uint64_t childrenStarted() const;

  // Tests only: leaves out one confinement layer so that each layer's own
  // effect can be shown. Never set by the program.
  struct Confinement {
    bool networkNamespace = true;
    bool socketFilter = true;
    bool profileSettings = true;
  };
  void setConfinementForTesting(Confinement confinement);

  struct Impl;

 private:
  DocumentConverter();
  ~DocumentConverter();
  std::unique_ptr<Impl> impl_;
};

}  // namespace ql
