/*
 * Loads FFmpeg's libraries at run time into a table of function pointers and unloads them when
 * nobody has needed them for a while. A CodecHold counts a user: the first loads the table, and
 * the last to go starts a detached thread that waits out the idle delay. All of this state sits in
 * one Loading object under one mutex, with a condition variable that wakes the thread and those
 * waiting for the unload. Pointers taken from the table may be called only while a hold lives.
 */
#include "platform/media/CodecLibraries.h"

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/QuickExit.h"

namespace media {

namespace {

// Takes the symbol from the first handle that has it. The error keeps the first name not found, as
// later failures do not overwrite it.
template <class Function>
bool find(const std::vector<void*>& handles, const char* name, Function& out, std::string& error) {
  for (void* handle : handles) {
    if (void* symbol = ::dlsym(handle, name)) {
      out = reinterpret_cast<Function>(symbol);
      return true;
    }
  }
  if (error.empty()) error = std::string("the codec libraries have no function ") + name;
  return false;
}

}  // namespace

std::vector<std::string> CodecLibraries::sonames() {
  // Ordered with dependencies first: libavutil serves the others, and libavformat builds on
  // libavcodec.
  return {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
          "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
          "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)};
}

CodecLibraries CodecLibraries::load(const std::vector<std::string>& names, std::vector<void*>* opened) {
  CodecLibraries f;
  std::vector<void*> local;
  // Without a vector from the caller the handles are dropped but not closed, so the libraries stay
  // loaded and the returned pointers remain valid.
  std::vector<void*>& handles = opened ? *opened : local;
  for (const auto& name : names) {
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // Read once into a variable, because dlerror() clears its message when called and may return
      // null.
      const char* why = ::dlerror();
      f.error = "cannot load the codec library " + name + (why ? std::string(": ") + why : std::string());
      // A fresh table, so every function is null beside the error. Libraries opened before the
      // failing one stay in the handles for unload().
      return CodecLibraries{.error = f.error};
    }
    handles.push_back(handle);
  }
  bool ok = true;
// The name serves both as the symbol to look up and as the member to fill, so the two cannot
// differ. A single failure keeps ok false to the end.
#define CORVANE_CODEC_FUNCTION(name) ok = find(handles, #name, f.name, f.error) && ok
  CORVANE_CODEC_FUNCTION(av_find_best_stream);
  CORVANE_CODEC_FUNCTION(av_read_frame);
  CORVANE_CODEC_FUNCTION(avformat_close_input);
  CORVANE_CODEC_FUNCTION(avformat_find_stream_info);
  CORVANE_CODEC_FUNCTION(avformat_open_input);
  CORVANE_CODEC_FUNCTION(av_packet_alloc);
  CORVANE_CODEC_FUNCTION(av_packet_free);
  CORVANE_CODEC_FUNCTION(av_packet_unref);
  CORVANE_CODEC_FUNCTION(avcodec_alloc_context3);
  CORVANE_CODEC_FUNCTION(avcodec_free_context);
  CORVANE_CODEC_FUNCTION(avcodec_open2);
  CORVANE_CODEC_FUNCTION(avcodec_parameters_to_context);
  CORVANE_CODEC_FUNCTION(avcodec_receive_frame);
  CORVANE_CODEC_FUNCTION(avcodec_send_packet);
  CORVANE_CODEC_FUNCTION(av_frame_alloc);
  CORVANE_CODEC_FUNCTION(av_frame_free);
  CORVANE_CODEC_FUNCTION(av_frame_ref);
  CORVANE_CODEC_FUNCTION(av_frame_unref);
  CORVANE_CODEC_FUNCTION(sws_freeContext);
  CORVANE_CODEC_FUNCTION(sws_getContext);
  CORVANE_CODEC_FUNCTION(sws_scale);
  CORVANE_CODEC_FUNCTION(avformat_alloc_context);
  CORVANE_CODEC_FUNCTION(av_find_input_format);
  CORVANE_CODEC_FUNCTION(av_seek_frame);
  CORVANE_CODEC_FUNCTION(avio_alloc_context);
  CORVANE_CODEC_FUNCTION(avio_context_free);
  CORVANE_CODEC_FUNCTION(av_malloc);
  CORVANE_CODEC_FUNCTION(av_freep);
  CORVANE_CODEC_FUNCTION(av_dict_set);
  CORVANE_CODEC_FUNCTION(av_dict_free);
  CORVANE_CODEC_FUNCTION(avcodec_find_decoder);
  CORVANE_CODEC_FUNCTION(avcodec_flush_buffers);
  CORVANE_CODEC_FUNCTION(av_packet_move_ref);
  CORVANE_CODEC_FUNCTION(av_log_set_callback);
  CORVANE_CODEC_FUNCTION(av_log_default_callback);
  CORVANE_CODEC_FUNCTION(av_log_format_line2);
  CORVANE_CODEC_FUNCTION(av_strerror);
  CORVANE_CODEC_FUNCTION(avformat_version);
  CORVANE_CODEC_FUNCTION(avcodec_version);
  CORVANE_CODEC_FUNCTION(avutil_version);
#undef CORVANE_CODEC_FUNCTION
  if (!ok) return CodecLibraries{.error = f.error};
  return f;
}

void CodecLibraries::unload(std::vector<void*>& handles) {
  // Closed in the reverse of the opening order. Tables filled from these handles hold dangling
  // pointers afterwards, so the caller has to discard them.
  for (auto it = handles.rbegin(); it != handles.rend(); ++it) ::dlclose(*it);
  handles.clear();
}

namespace {

struct Loading {
  std::mutex m;
  std::condition_variable changed;
  CodecLibraries table;
  std::vector<void*> handles;
  // Means that a load was tried, not that it worked: after a failure it is true as well and the
  // table carries the error.
  bool loaded = false;
  long holds = 0;
  // Only ever grows. A change tells the waiting thread to start its delay over.
  std::uint64_t releases = 0;
  // True while an unloading thread exists, so that there is at most one.
  bool unloading = false;
  // Stays set through unloads, which keeps a failure that repeats on each reload to one log line.
  bool failureTold = false;
  // Long enough for back-to-back decodes (a folder's thumbnails) to share
  // one load, short enough that a closed player's libraries are gone before
  // the next screen has settled.
  std::chrono::milliseconds idleDelay{250};
};

Loading& loading() {
  // Never destroyed: holds may end during the process's exit.
  static Loading* l = new Loading;
  return *l;
}

const CodecLibraries& noFunctions() {
  static const CodecLibraries* none = new CodecLibraries{.error = "the codec libraries are not loaded"};
  return *none;
}

#if defined(CORVANE_LEAK_CHECKS)
constexpr bool kUnloads = false;
#else
constexpr bool kUnloads = true;
#endif

// Unloads once no hold has come for the whole delay.
void unloadWhenIdle() {
  Loading& l = loading();
  std::unique_lock lock(l.m);
  for (;;) {
    const std::uint64_t seen = l.releases;
    // With a delay of 250 ms, a hold that comes and goes at 100 ms leaves holds at 0 but releases
    // changed, so the wait starts again and the unload comes no earlier than 350 ms. If a hold is
    // still there on waking, the thread ends and the last release starts a new one.
    l.changed.wait_for(lock, l.idleDelay, [&] { return l.holds > 0 || l.releases != seen; });
    if (l.holds > 0) break;
    if (l.releases != seen) continue;
    // A libavutil that another user in the process keeps loaded goes back
    // to its own messages: none of them comes to the engine any more.
    if (l.table.av_log_set_callback && l.table.av_log_default_callback)
      l.table.av_log_set_callback(l.table.av_log_default_callback);
    // The log callback above has to be reset before this, since its pointers lead into the
    // libraries being closed. The mutex stays held, so a new hold waits and then loads afresh.
    CodecLibraries::unload(l.handles);
    l.table = CodecLibraries{};
    l.loaded = false;
    l.changed.notify_all();
    break;
  }
  // Cleared under the same lock as the decision to leave, so a release either finds this thread
  // still watching or starts another.
  l.unloading = false;
}

}  // namespace

CodecHold::CodecHold() {
  Loading& l = loading();
  std::lock_guard lock(l.m);
  if (!l.loaded) {
    // Loaded under the mutex, so holds created at the same time wait for one load and share its
    // result.
    l.table = CodecLibraries::load(CodecLibraries::sonames(), &l.handles);
    l.loaded = true;
    if (!l.table.error.empty() && !l.failureTold) {
      l.failureTold = true;
      ns::Log("Video pictures cannot be decoded: " + l.table.error);
    }
  }
  ++l.holds;
  // Wakes an idle unloading thread, which sees the hold and ends.
  l.changed.notify_all();
}

// Nothing to load here: the hold being copied already keeps the table in place.
CodecHold::CodecHold(const CodecHold&) {
  Loading& l = loading();
  std::lock_guard lock(l.m);
  ++l.holds;
}

CodecHold::~CodecHold() {
  Loading& l = loading();
  std::lock_guard lock(l.m);
  if (--l.holds > 0) return;
  ++l.releases;
  l.changed.notify_all();
  // A thread that is already waiting notices the new release by itself and needs no second one.
  if (!kUnloads || l.unloading) return;
  l.unloading = true;
  std::thread(unloadWhenIdle).detach();
}

// Needs no lock: the table is written only when it is not loaded or when no hold is left, and this
// hold rules out both.
const CodecLibraries& CodecHold::operator*() const { return loading().table; }

const CodecLibraries& codecLibraries() {
  Loading& l = loading();
  std::lock_guard lock(l.m);
  // The reference outlives the lock, so a caller that means to use the functions needs a hold of
  // its own.
  return l.loaded ? l.table : noFunctions();
}

void setCodecIdleUnloadDelay(std::chrono::milliseconds delay) {
  Loading& l = loading();
  std::lock_guard lock(l.m);
  l.idleDelay = delay;
  // Counted like a release so that a thread already waiting under the old delay wakes and starts
  // over with the new one.
  ++l.releases;
  l.changed.notify_all();
}

bool codecLibrariesLoaded() {
  Loading& l = loading();
  std::lock_guard lock(l.m);
  return l.loaded;
}

bool waitUntilCodecLibrariesUnloaded(std::chrono::milliseconds bound) {
  Loading& l = loading();
  std::unique_lock lock(l.m);
  // True at once when nothing is loaded, false when the bound passes first, as it does while a
  // hold lives on.
  return l.changed.wait_for(lock, bound, [&] { return !l.loaded; });
}

}  // namespace media
