// A temporary folder of a benchmark run, removed with everything in it.
//
// Every one lies inside the run's own folder, made before main, and so do
// the test support's folders (the local server's stored contents). That
// folder goes however the program ends: a return from main or exit (set-up
// that failed included), an uncaught exception, or ScratchDir::removeAll()
// before a quick exit, which skips the exit handlers.
#pragma once

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

class ScratchDir {
 public:
  ScratchDir() : path_(makeIn(run().path, "scratch")) {}
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const char* name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

  // The run's folder and all in it, now; later removals find nothing.
  static void removeAll() {
    Run& r = run();
    std::lock_guard lock(r.m);
    if (r.removed) return;
    r.removed = true;
    std::error_code ec;
    std::filesystem::remove_all(r.path, ec);
  }
  static const std::string& runFolder() { return run().path; }

 private:
  struct Run {
    std::mutex m;
    std::string path;
    bool removed = false;
    std::terminate_handler previous = nullptr;
  };
  static std::string makeIn(const std::string& base, const char* stem) {
    std::string tmpl = (std::filesystem::path(base) / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed in " + base);
    return tmpl;
  }
  static Run& run() {
    // Never destroyed: the exit handler and the terminate handler use it.
    static Run* r = [] {
      auto* made = new Run;
      made->path = makeIn(std::filesystem::temp_directory_path().string(), "corvane-bench");
      // The test support's own folders go inside it.
      setenv("CORVANE_TEST_PARENT_DIR", made->path.c_str(), 1);
      std::atexit(removeAll);
      made->previous = std::set_terminate([] {
        removeAll();
        if (run().previous) run().previous();
        std::abort();
      });
      return made;
    }();
    return *r;
  }
  // Made before main, so that nothing of the test support is made elsewhere.
  static inline const bool made_ = (run(), true);

  std::string path_;
};
