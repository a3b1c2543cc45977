// URL-session transfers against the curl command line, on the same loopback
// server serving from disk: a download through a task with a delegate, one
// with a completion handler, and an upload from a file, each of 64 MiB and
// 1 GiB. Each iteration runs the session and curl once, in alternating
// order; the iteration's time is the session's. Counters per benchmark:
//   ratio        median of curl's time / the session's time (1 = as fast as curl);
//                min_ratio the smallest
//   MiB/s        the session's median throughput (curl_MiB/s: curl's)
//   peak_MiB     the largest peak resident memory of this process during a
//                session run (curl_peak_MiB: of the curl process)
//   cpu_s        the session's median processor time (user + system) per run
//                (curl_cpu_s: curl's own)
//
//   build-release/benchmarks/transfer/transfer_benchmark
//
// Files live in a temporary folder under /tmp, removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/ScratchDir.h"
#include "benchmarks/transfer/LoopbackFileServer.h"
#include "benchmarks/transfer/TransferMeasures.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSession.h"


namespace {

using namespace transfer_measures;

struct Setup {
  ScratchDir dir;
  std::string served;
  std::string home;
  std::unique_ptr<LoopbackFileServer> server;
};

Setup& setup() {
  static Setup* s = nullptr;
  if (!s) {
    s = new Setup;
    s->served = s->dir.file("served");
    s->home = s->dir.file("home");
    std::filesystem::create_directories(s->served);
    std::filesystem::create_directories(s->home);
  }
  return *s;
}

// A file of `size` bytes that no compression would shrink, made once.
std::string sourceFile(std::int64_t size) {
  const std::string name = "source-" + std::to_string(size / kMiB) + "MiB";
  writeIncompressibleFile(setup().served + "/" + name, size);
  return name;
}

enum class Form { DownloadDelegate, DownloadCompletion, UploadFromFile };

class FinishingDelegate : public ns::URLSessionDownloadDelegate {
 public:
  std::promise<void> done;
  std::int64_t size = -1;
  ns::ErrorPtr error;
  void URLSession_downloadTask_didFinishDownloadingToURL(const ns::URLSessionPtr&, const ns::URLSessionDownloadTaskPtr&,
                                                         const std::string& location) override {
    size = fileSize(location);
  }
  void URLSession_task_didCompleteWithError(const ns::URLSessionPtr&, const ns::URLSessionTaskPtr&,
                                            ns::ErrorPtr e) override {
    error = e;
    done.set_value();
  }
};

Run runSession(Form form, std::int64_t size) {
  const std::string name = sourceFile(size);
  const std::string url = setup().server->url(form == Form::UploadFromFile ? "/upload" : "/" + name);
  resetPeakMemory();
  const double cpuBefore = processorSeconds(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  if (form == Form::DownloadDelegate) {
    auto delegate = std::make_shared<FinishingDelegate>();
    auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::defaultSessionConfiguration(), delegate, nullptr);
    auto finished = delegate->done.get_future();
    session->downloadTaskWithURL(url)->resume();
    finished.wait();
    require(!delegate->error && delegate->size == size, "the delegate's download failed");
    session->finishTasksAndInvalidate();
  } else {
    auto session = ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
    std::promise<std::string> done;
    auto finished = done.get_future();
    ns::URLRequest request(url);
    if (form == Form::DownloadCompletion) {
      session
          ->downloadTaskWithRequest_completionHandler(
              request,
              [&done, size](std::optional<std::string> location, ns::URLResponsePtr, ns::ErrorPtr error) {
                done.set_value(!error && location && fileSize(*location) == size ? "" : "the download failed");
              })
          ->resume();
    } else {
      request.setHTTPMethod("POST");
      session
          ->uploadTaskWithRequest_fromFile_completionHandler(
              request, setup().served + "/" + name,
              [&done, size](std::optional<ns::Data> body, ns::URLResponsePtr, ns::ErrorPtr error) {
                const bool whole = !error && body && std::string(body->begin(), body->end()) == std::to_string(size);
                done.set_value(whole ? "" : "the upload failed");
              })
          ->resume();
    }
    const std::string failure = finished.get();
    require(failure.empty(), failure);
  }
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = processorSeconds(RUSAGE_SELF) - cpuBefore;
  run.peakMiB = peakMemoryMiB();
  return run;
}

Run runCurl(Form form, std::int64_t size) {
  const std::string name = sourceFile(size);
  const std::string out = setup().dir.file("curl-download");
  std::vector<std::string> args = {"-sS", "--fail"};
  if (form == Form::UploadFromFile) {
    // The session sends no Expect field either.
    args.insert(args.end(), {"-H", "Expect:", "-X", "POST", "-T", setup().served + "/" + name, "-o", "/dev/null",
                             setup().server->url("/upload")});
  } else {
    args.insert(args.end(), {"-o", out, setup().server->url("/" + name)});
  }
  Run run = runCurlWith(args);
  if (form != Form::UploadFromFile) {
    require(fileSize(out) == size, "curl's download is incomplete");
    std::filesystem::remove(out);
  }
  return run;
}

void AgainstCurl(benchmark::State& state, Form form) {
  const std::int64_t size = state.range(0) * kMiB;
  sourceFile(size);
  alternateWithCurl(
      state, size, [form, size] { return runSession(form, size); }, [form, size] { return runCurl(form, size); });
}

}  // namespace

int main(int argc, char** argv) {
  // The server forks before this process has any thread.
  setup().server = std::make_unique<LoopbackFileServer>(setup().served);
  ns::Sandbox::setHome(setup().home);
  // A line per task would bury the table.
  ns::setLogSink([](const std::string&) {});
  const struct {
    const char* name;
    Form form;
  } forms[] = {{"DownloadWithDelegate", Form::DownloadDelegate},
               {"DownloadWithCompletionHandler", Form::DownloadCompletion},
               {"UploadFromFile", Form::UploadFromFile}};
  for (const auto& f : forms) {
    const Form form = f.form;
    registerBySize(f.name, [form](benchmark::State& s) { AgainstCurl(s, form); });
  }
  if (!runRegisteredBenchmarks(argc, argv)) return 1;
  // The folder goes with the server stopped first.
  setup().server.reset();
  delete &setup();
  return 0;
}
