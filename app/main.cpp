// The headless front of the application: sets up the simulated device, starts
// the application and applies automation commands from a script or standard
// input, printing what they print (the screen tree for "dump").
//
// The program lives on the real clock. With --virtual-clock, time moves only
// when a command moves it ("wait 2" is instant, so every run of a script
// comes out the same) or when only the network is pending. Network transfers
// are real either way: "idle" waits until none is in flight and the work
// they caused has run.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/StartAppDelegate.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "oldgen/screens/pickers/KMAssetsGroupViewController.h"
#include "oldgen/screens/pickers/KMAssetsViewController.h"
#include "oldgen/screens/pickers/openAssetsPickerController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Memory.h"
#include "platform/foundation/QuickExit.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Window.h"
#include "shell/ProgramEntry.h"

namespace {

constexpr const char* kUsage =
    "usage: corvane [options]\n"
    "  --home DIR          the application's sandbox (its home folder)\n"
    "  --resources DIR     the application package (default: the resources folder)\n"
    "  --device phone|pad  the simulated device (default: phone)\n"
    "  --size WxH          screen size in points (default: 375x667 phone, 768x1024 pad)\n"
    "  --scale N           screen scale 1, 2 or 3 (default: 2)\n"
    "  --language TAG      the device's language, e.g. zh-Hans-CN or en-US\n"
    "  --script FILE       commands to run (default: standard input)\n"
    "  --virtual-clock     time moves only by 'wait' (and 'idle'), from today's date,\n"
    "                      and while only the network is pending (default: real time)\n"
    "commands, one a line ('#' starts a comment):\n"
    "  tap Q | doubletap Q | longpress Q | swipe Q DIR | pan Q DX DY\n"
    "  type [Q] TEXT | delete Q [N] | return [Q] | hidekeyboard | back\n"
    "  toggle Q | segment Q INDEX-OR-TITLE | slide Q VALUE | scroll Q DX DY | link Q URL\n"
    "  pick TITLE | wait SECONDS | idle | open URL | background | foreground\n"
    "  openin FILE (another application opens a file in: copied into the Inbox)\n"
    "  photos FILE... (pictures put into the device's photo library, in order)\n"
    "  panel INDEX (the old entry panel's item at INDEX chosen, as a tap would)\n"
    "  albumpick (the old album picker handed every picture of the library)\n"
    "  resign | active | terminate (the platform's life-cycle events one by one;\n"
    "  terminate ends the run)\n"
    "  dump | png FILE | expect Q | absent Q | generation | quit\n"
    "  (idle: until the main queue is empty, no network transfer is in flight and\n"
    "  nothing the application put off falls due within 2 seconds;\n"
    "  generation: the one launched)\n"
    "  Q is a text, text:TEXT, id:IDENTIFIER, tag:N, class:NAME[#N] or path:0/1/2\n";

struct Options {
  std::string home;
  std::string resources;
  ns::Idiom idiom = ns::Idiom::Phone;
  std::optional<std::pair<double, double>> size;
  double scale = 2;
  std::string language;
  std::string script;
  bool virtualClock = false;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "corvane: %s\n%s", message.c_str(), kUsage);
  std::exit(2);
}

// What stops the start when the options are sound but what they name is not.
[[noreturn]] void refuse(const std::string& message) {
  std::fprintf(stderr, "corvane: %s\n", message.c_str());
  std::exit(2);
}

std::string reasonOf(int err) { return std::error_code(err, std::generic_category()).message(); }

// Takes the home for this process alone, before anything in it is read or
// written: a lock on the folder itself (nothing is made in it), held until
// the process ends and never handed to the programs it starts. A home
// another copy holds, or that this user cannot read and write, stops the
// start.
void takeHome(const std::string& home) {
  const int fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) refuse("cannot open the home folder '" + home + "': " + reasonOf(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) refuse("cannot open the home folder '" + home + "': " + reasonOf(errno));
  if (st.st_uid != ::geteuid()) refuse("the home folder '" + home + "' belongs to another user");
  // Its owner may lack the rights even where the system would let this
  // process in anyway.
  if ((st.st_mode & S_IRWXU) != S_IRWXU || ::access(home.c_str(), R_OK | W_OK | X_OK) != 0)
    refuse("the home folder '" + home + "' cannot be read and written");
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) refuse("the home folder '" + home + "' is in use by another copy of the program");
    refuse("cannot lock the home folder '" + home + "': " + reasonOf(errno));
  }
  // A home made by an earlier version or by hand is closed too.
  if ((st.st_mode & 07777) != S_IRWXU) ::fchmod(fd, S_IRWXU);
}

double positiveNumber(const std::string& text, const char* what) {
  try {
    std::size_t used = 0;
    double v = std::stod(text, &used);
    if (used == text.size() && v > 0 && v < 100000) return v;
  } catch (const std::exception&) {
  }
  fail(std::string(what) + " must be a positive number, not '" + text + "'");
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--home") {
      o.home = value();
      if (o.home.empty()) fail("the home folder cannot be empty");
    } else if (a == "--resources") {
      o.resources = value();
    } else if (a == "--device") {
      std::string d = value();
      if (d == "phone")
        o.idiom = ns::Idiom::Phone;
      else if (d == "pad")
        o.idiom = ns::Idiom::Pad;
      else
        fail("the device is phone or pad, not '" + d + "'");
    } else if (a == "--size") {
      std::string s = value();
      auto x = s.find('x');
      if (x == std::string::npos) fail("the size is WIDTHxHEIGHT, not '" + s + "'");
      o.size = {positiveNumber(s.substr(0, x), "the width"), positiveNumber(s.substr(x + 1), "the height")};
    } else if (a == "--scale") {
      std::string s = value();
      if (s != "1" && s != "2" && s != "3") fail("the scale is 1, 2 or 3, not '" + s + "'");
      o.scale = positiveNumber(s, "the scale");
    } else if (a == "--language") {
      o.language = value();
      if (o.language.empty()) fail("the language cannot be empty");
    } else if (a == "--script") {
      o.script = value();
      // Empty is no file: the commands would silently come from the terminal.
      if (o.script.empty()) fail("the script file cannot be empty");
    } else if (a == "--virtual-clock") {
      o.virtualClock = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else {
      fail("unknown option '" + a + "'");
    }
  }
  return o;
}

void setUpDevice(const Options& o) {
  ns::DeviceSettings s = ns::DeviceSettings::current();
  s.idiom = o.idiom;
  if (o.idiom == ns::Idiom::Pad) s.model = "iPad";
  auto size = o.size.value_or(o.idiom == ns::Idiom::Pad ? std::pair{768.0, 1024.0} : std::pair{375.0, 667.0});
  s.screenWidth = size.first;
  s.screenHeight = size.second;
  s.screenScale = o.scale;
  if (!o.language.empty()) s.languages = {o.language};
  ns::DeviceSettings::set(s);
}

// What the platform does when another application opens a file in this
// one: a copy under the Inbox (a free name, the extension kept, the mode and
// date of the original), then the copy's file URL comes in.
std::string openFileIn(const std::vector<std::string>& args) {
  if (args.size() != 1) throw ui::AutomationError("usage: openin FILE");
  namespace fs = std::filesystem;
  const fs::path source(args[0]);
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) throw ui::AutomationError("no file at '" + args[0] + "'");
  const fs::path inbox = fs::path(ns::Sandbox::documentsDirectory()) / "Inbox";
  fs::create_directories(inbox, ec);
  fs::path target = inbox / source.filename();
  for (int n = 1; fs::exists(target, ec); ++n)
    target = inbox / (source.stem().string() + "-" + std::to_string(n) + source.extension().string());
  if (!fs::copy_file(source, target, ec)) throw ui::AutomationError("cannot copy '" + args[0] + "' into the Inbox");
  // The copy is the same document: it keeps the date the other side gave it.
  if (const auto time = fs::last_write_time(source, ec); !ec) fs::last_write_time(target, time, ec);
  ui::Application::sharedApplication().openURLFromOutside(ns::URL::fileURLWithPath(target.string()).absoluteString());
  ui::Automation::settle();
  return {};
}

// What a person does with the device's own camera or another application:
// pictures saved into the photo library, one asset each, in the order given.
// The library asks for its permission first as it does for any change.
std::string addPhotos(const std::vector<std::string>& args) {
  if (args.empty()) throw ui::AutomationError("usage: photos FILE...");
  std::error_code ec;
  for (const std::string& path : args)
    if (!std::filesystem::is_regular_file(path, ec)) throw ui::AutomationError("no file at '" + path + "'");
  ns::ErrorPtr error;
  const bool saved = ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
      [&args](ph::ChangeRequest& changes) {
        for (const std::string& path : args) changes.creationRequestForAssetFromImageAtFileURL(path);
      },
      &error);
  if (!saved)
    throw ui::AutomationError("the photo library kept none of the pictures: " +
                              (error ? error->localizedDescription() : std::string("no reason given")));
  ui::Automation::settle();
  return {};
}

// A tap on the item at a position of the old entry panel that is open, as
// the panel would report it (it draws no items of its own yet).
std::string choosePanelItem(const std::vector<std::string>& args) {
  if (args.size() != 1) throw ui::AutomationError("usage: panel INDEX");
  std::int64_t index = 0;
  try {
    std::size_t used = 0;
    index = std::stoll(args[0], &used);
    if (used != args[0].size() || index < 0) throw std::invalid_argument(args[0]);
  } catch (const std::exception&) {
    throw ui::AutomationError("panel: '" + args[0] + "' is no position");
  }
  auto panel = fileFunctionView::shareManger();
  if (!panel->isShown()) throw ui::AutomationError("panel: no entry panel is open");
  // A finger chooses the item: nothing may lie over it.
  if (auto items = panel->collectionView())
    if (auto cell = items->cellForItemAtIndexPath(ui::IndexPath(0, index)))
      ui::Automation::requireTouchable(cell, "choose item " + args[0] + " of the entry panel,");
  panel->selectItemAtIndex(index);
  ui::Automation::settle();
  return {};
}

// The old album picker on screen: its first album (the camera roll, every
// picture and video of the device) opened, "全选" and the upload button
// tapped, as a person picks them all.
std::string pickAlbumAssets(const std::vector<std::string>& args) {
  if (!args.empty()) throw ui::AutomationError("albumpick takes nothing");
  std::shared_ptr<openAssetsPickerController> picker;
  auto window = ui::Application::sharedApplication().keyWindow();
  for (auto screen = window ? window->rootViewController() : nullptr; screen; screen = screen->presentedViewController())
    if (auto shown = std::dynamic_pointer_cast<openAssetsPickerController>(screen)) picker = shown;
  if (!picker) throw ui::AutomationError("albumpick: no album picker is open");
  ui::Automation::settle();
  auto list = picker->viewControllers().empty()
                  ? nullptr
                  : std::dynamic_pointer_cast<KMAssetsGroupViewController>(picker->viewControllers().front());
  if (!list || list->groups().empty()) throw ui::AutomationError("albumpick: the album picker lists no album");
  ui::ListAutomation::selectRow(list->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 0));
  ui::Automation::settle();
  auto grid = std::dynamic_pointer_cast<KMAssetsViewController>(picker->viewControllers().back());
  if (!grid) throw ui::AutomationError("albumpick: the album did not open");
  ui::Automation::tap(grid->selectAllButton());
  ui::Automation::settle();
  ui::Automation::tap(grid->uploadBtn());
  ui::Automation::settle();
  return {};
}

// Lines typed on standard input, read as a source of the main run loop: a
// reader thread takes one line, hands it over and stops the loop, and reads
// the next only when that line's command has run. Between lines the loop
// runs timers, transfers and their answers; the commands themselves run
// outside it, one after another, as a script's do.
class TypedLines {
 public:
  explicit TypedLines(std::istream& in) : state_(std::make_shared<State>()) {
    std::thread([&in, state = state_] {
      for (;;) {
        {
          std::unique_lock<std::mutex> lock(state->m);
          state->cv.wait(lock, [&] { return state->wanted; });
          state->wanted = false;
        }
        std::string line;
        const bool got = static_cast<bool>(std::getline(in, line));
        ns::DispatchQueue::main()->async([state, got, line = std::move(line)] {
          {
            std::lock_guard<std::mutex> lock(state->m);
            if (got)
              state->line = line;
            else
              state->ended = true;
          }
          ns::RunLoop::main().stop();
        });
        if (!got) return;
      }
    }).detach();
  }

  // Runs the main loop until the next line comes; nothing at the end of
  // the input.
  std::optional<std::string> next() {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(state_->m);
        if (state_->line) {
          std::optional<std::string> line = std::move(state_->line);
          state_->line.reset();
          state_->wanted = true;
          state_->cv.notify_one();
          return line;
        }
        if (state_->ended) return std::nullopt;
      }
      ns::RunLoop::main().run();
    }
  }

 private:
  struct State {
    std::mutex m;
    std::condition_variable cv;
    bool wanted = true;
    bool ended = false;
    std::optional<std::string> line;
  };
  std::shared_ptr<State> state_;
};

// Without the organisation's key in the package the sign-in screens cannot
// encrypt the password and send nothing; say so once, before anyone tries.
void notePasswordKey() {
  auto bundle = ns::Bundle::mainBundle();
  if (bundle && bundle->pathForResource_ofType("public_key", "der")) return;
  ns::Log("corvane: the package has no public_key.der (the organisation's password key): signing in with a "
          "password sends nothing");
}

}  // namespace

// Where the program cannot go on (memory or threads run out where nothing
// can take the failure): it ends with the reason, never by a signal.
[[noreturn]] void endForGood() {
  std::string reason = "an unexpected end";
  if (auto thrown = std::current_exception()) {
    try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      reason = "memory ran out";
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
  }
  std::fprintf(stderr, "corvane: the program cannot go on: %s\n", reason.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(70);
}

// The libraries' own faults once memory has run out (a font library that
// takes a failed allocation for a result) end the program with a word, not
// by the signal. A sanitized build keeps its own report of them.
void endOnFaultSignals() {
#if !defined(CORVANE_LEAK_CHECKS)
  static char stack[64 * 1024];
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof stack;
  ::sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  action.sa_handler = [](int signal) {
    static constexpr char kText[] = "corvane: the program cannot go on: a fault in it or a library (signal ";
    (void)!::write(2, kText, sizeof kText - 1);
    char digits[4] = {static_cast<char>('0' + signal / 10 % 10), static_cast<char>('0' + signal % 10), ')', '\n'};
    (void)!::write(2, digits, sizeof digits);
    ::_exit(70);
  };
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT}) ::sigaction(signal, &action, nullptr);
#endif
}

int main(int argc, char** argv) {
  std::set_terminate(endForGood);
  endOnFaultSignals();
  ui::endOnFatalLibraryErrors([](const char* message) {
    std::fprintf(stderr, "corvane: the program cannot go on: %s\n", message);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(70);
  });
  ns::returnLargeBlocksWhenFreed();
  // What the program makes in its home (stores, settings, caches, copies)
  // is the user's alone, whichever library makes it.
  ::umask(077);
  Options o = parse(argc, argv);
  // Before anything is scheduled. Dates stay the world's: the virtual clock
  // starts today.
  if (o.virtualClock) ns::Clock::useVirtualClock(ns::Date::realDate());

  // Everything the command line names is checked before anything runs.
  if (!o.resources.empty()) {
    if (!std::filesystem::is_directory(o.resources)) fail("no package folder at '" + o.resources + "'");
    ns::Bundle::setMainBundlePath(o.resources);
  }
  if (const auto bundle = ns::Bundle::mainBundle();
      !bundle || !ns::File::size(bundle->bundlePath() + "/Info.plist"))
    refuse("no application package at '" + (bundle ? bundle->bundlePath() : o.resources) +
           "' (it has no Info.plist)");

  std::ifstream file;
  std::istream* in = &std::cin;
  std::string source = "<stdin>";
  if (!o.script.empty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(o.script, ec)) fail("the script '" + o.script + "' is a folder");
    file.open(o.script);
    if (!file) fail("cannot read the script '" + o.script + "': " + reasonOf(errno));
    in = &file;
    source = o.script;
  }

  {
    const std::string home = o.home.empty() ? ns::Sandbox::defaultHome() : o.home;
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    if (!std::filesystem::is_directory(home)) fail("cannot use '" + home + "' as the home folder");
    takeHome(home);
    ns::Sandbox::setHome(home);
  }
  setUpDevice(o);
  notePasswordKey();

  // The list and alert verbs (pick, select, ...) are there even before any
  // screen has used those classes.
  ui::ListAutomation::registerVerbs();
  ui::Automation::registerVerb("openin", openFileIn);
  ui::Automation::registerVerb("photos", addPhotos);
  ui::Automation::registerVerb("panel", choosePanelItem);
  ui::Automation::registerVerb("albumpick", pickAlbumAssets);
  ui::Automation::registerVerb("idle", [](const std::vector<std::string>& args) -> std::string {
    if (!args.empty()) throw ui::AutomationError("idle takes nothing");
    ui::Automation::waitUntilIdle();
    return {};
  });

  // The life-cycle events one at a time, as the platform sends them: an
  // interruption is "resign" then "active"; "background" and "foreground"
  // are the whole trips.
  bool terminated = false;
  ui::Automation::registerVerb("resign", [](const std::vector<std::string>& args) -> std::string {
    if (!args.empty()) throw ui::AutomationError("resign takes nothing");
    ui::Application::sharedApplication().resignActive();
    return {};
  });
  ui::Automation::registerVerb("active", [](const std::vector<std::string>& args) -> std::string {
    if (!args.empty()) throw ui::AutomationError("active takes nothing");
    ui::Application::sharedApplication().becomeActive();
    return {};
  });
  ui::Automation::registerVerb("terminate", [&terminated](const std::vector<std::string>& args) -> std::string {
    if (!args.empty()) throw ui::AutomationError("terminate takes nothing");
    ui::Application::sharedApplication().terminate();
    terminated = true;
    return {};
  });

  // The application's own entry: the settings file, and what the previous
  // process left running.
  corvaneProgramEntry();

  auto delegate = ui::makeApplicationDelegate("AppDelegate");
  if (!delegate) delegate = corvane::makeStartAppDelegate();
  auto& app = ui::Application::sharedApplication();
  app.setDelegate(delegate);
  int status = 0;
  try {
    app.launch();
    ui::Automation::finishAnimations();
  } catch (const std::exception& e) {
    // Memory or threads that ran out are the machine's, not the application's.
    const auto* system = dynamic_cast<const std::system_error*>(&e);
    if (dynamic_cast<const std::bad_alloc*>(&e) ||
        (system && (system->code() == std::errc::resource_unavailable_try_again ||
                    system->code() == std::errc::not_enough_memory)))
      endForGood();
    std::fprintf(stderr, "corvane: the application failed to start: %s\n", e.what());
    return 1;
  }

  std::optional<TypedLines> typed;
  if (o.script.empty()) typed.emplace(*in);
  auto nextLine = [&]() -> std::optional<std::string> {
    if (typed) return typed->next();
    std::string text;
    if (!std::getline(*in, text)) return std::nullopt;
    return text;
  };
  int number = 0;
  while (auto next = nextLine()) {
    const std::string& line = *next;
    ++number;
    auto first = line.find_first_not_of(" \t\r");
    auto last = line.find_last_not_of(" \t\r");
    if (first != std::string::npos && line.substr(first, last - first + 1) == "quit") break;
    try {
      std::string out = ui::Automation::runCommand(line);
      std::fputs(out.c_str(), stdout);
      std::fflush(stdout);
      if (terminated) break;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "corvane: %s:%d: %s\n", source.c_str(), number, e.what());
      // A script stops at its first failing step; a person typing goes on.
      if (!o.script.empty()) {
        status = 1;
        break;
      }
    }
  }
  try {
    app.terminate();
    ui::Automation::settle();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane: while closing: %s\n", e.what());
    status = 1;
  }
  // The network worker is detached and may still be inside a transfer the
  // script did not wait for; the exit handlers would tear the TLS library
  // down under it. Everything the application keeps is written by now.
  std::fflush(stdout);
  std::fflush(stderr);
  ns::quickExit(status);
}
