// The roads a person takes through the screens of each generation, for the
// fault matrix: each in the screen suites' own world, set up as a test of
// theirs sets it up.
#include <algorithm>

#include "platform/uikit/Label.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/matrix/Roads.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace corvane::test {

namespace {

// The texts a view shows, its own labels' and those inside it.
void collectTexts(const ui::ViewPtr& view, std::vector<std::string>& out) {
  if (!view || !ui::Automation::isShown(*view)) return;
  if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->text().empty())
    out.push_back(label->text());
  for (const auto& sub : view->subviews()) collectTexts(sub, out);
}

class BrowserWorld : public browsertest::BrowserFixture {
 public:
  BrowserWorld() { SetUp(); }
  ~BrowserWorld() override { TearDown(); }
  void TestBody() override {}
  using BrowserFixture::docid;
  using BrowserFixture::names;
  using BrowserFixture::notices;
  using BrowserFixture::openTopLevel;
  using BrowserFixture::org;
  using BrowserFixture::reports;
  using BrowserFixture::server;
  using BrowserFixture::top;
  static std::string text(const char* key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
};

class OldBrowserWorld : public oldbrowsertest::OldBrowserFixture {
 public:
  OldBrowserWorld() { SetUp(); }
  ~OldBrowserWorld() override { TearDown(); }
  void TestBody() override {}
  using OldBrowserFixture::docid;
  using OldBrowserFixture::names;
  using OldBrowserFixture::notices;
  using OldBrowserFixture::openTopLevel;
  using OldBrowserFixture::org;
  using OldBrowserFixture::reports;
  using OldBrowserFixture::server;
  using OldBrowserFixture::top;
  static std::string text(const char* key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
};

// The documents tab opened, then alice's library and its "Documents"
// folder tapped as a person taps them: the top level's and each folder's
// listing, on the screens of the world's generation.
template <class World>
class Listing : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    TestCorvane& c = w_.server();
    return {{"korp", &c.korp()}, {"vlsp", &c.vlsp()}};
  }
  void start() override { screen_ = w_.openTopLevel(); }
  bool settled() override {
    // What a person sees once the screen's animations have run.
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    if (!screen_ || !screen_->isViewLoaded() || !screen_->isNotRefresh()) return false;
    if (taps_ == kPath.size()) return true;
    auto row = ui::Automation::findOrNull(ui::ViewQuery::text(kPath[taps_]));
    // A listing without the row is where the road ends.
    if (!row) return true;
    try {
      ui::Automation::tap(row);
    } catch (const std::exception& covered) {
      // Something on screen stands over the row: a person stops there too,
      // and reads what it says.
      blocked_ = covered.what();
      collectTexts(ui::Automation::coveringView(row), cover_);
      return true;
    }
    ui::Automation::finishAnimations();
    ++taps_;
    auto next = w_.top();
    if (!next || next == screen_) return true;
    screen_ = next;
    return false;
  }
  RoadOutcome outcome() override {
    // The rows as drawn once what the last answers queued has run.
    ui::Automation::settleTransfers();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    RoadOutcome out;
    const std::string folder = w_.docid("Alice/Documents");
    std::vector<std::string> held;
    for (const auto& e : w_.org().children(folder)) held.push_back(e.name);
    std::sort(held.begin(), held.end());
    std::vector<std::string> shown = screen_ ? w_.names(screen_) : std::vector<std::string>{};
    std::sort(shown.begin(), shown.end());
    out.texts = w_.notices();
    for (const auto& r : w_.reports()) out.texts.push_back(r);
    // The page a failed listing puts in place of its rows says why; the one
    // of an empty folder tells of no failure.
    if (screen_ && screen_->emptyView() && screen_->emptyView()->superview()) {
      std::vector<std::string> page;
      collectTexts(screen_->emptyView(), page);
      const std::string empty = World::text("文件夹是空的");
      for (const auto& t : page)
        if (t != empty) out.texts.push_back("page:" + t);
    }
    // The folder is listed as held, with nothing said against it.
    out.toldDone = taps_ == kPath.size() && out.texts.empty();
    for (const auto& t : cover_) out.texts.push_back("cover:" + t);
    out.identical = shown == held;
    out.state = "after " + std::to_string(taps_) + " taps, " + std::to_string(shown.size()) + " rows" +
                (screen_ && !screen_->isNotRefresh() ? ", refreshing" : "") +
                (screen_ && !screen_->isViewLoaded() ? ", not loaded" : "") +
                (blocked_.empty() ? "" : ", " + blocked_);
    return out;
  }

 private:
  static inline const std::vector<std::string> kPath = {"Alice", "Documents"};
  World w_;
  decltype(w_.openTopLevel()) screen_;
  std::size_t taps_ = 0;
  std::string blocked_;
  std::vector<std::string> cover_;
};

}  // namespace

std::vector<RoadKind> screenRoads() {
  return {
      {"new-listing", [] { return std::make_unique<Listing<BrowserWorld>>(); }},
      {"old-listing", [] { return std::make_unique<Listing<OldBrowserWorld>>(); }},
  };
}

}  // namespace corvane::test
