// The roads a person takes through the screens of each generation, for the
// fault matrix: each in the screen suites' own world, set up as a test of
// theirs sets it up.
#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "PXDController/PXD_WebPreviewModule/PXDPreviewWebViewController.h"
#include "common/preview/OnlinePlayerView.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/preview/KMPreviewWebViewController.h"
#include "platform/media/Player.h"
#include "shell/Target_OnlinePlayerModule.h"
#include "platform/webkit/WebView.h"
#include "shell/Target_PXDDownload.h"
#include "shell/Target_WebPreviewModule.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/matrix/Roads.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/PreviewKinds.h"
#include "tests/support/WebPages.h"
#include "tests/support/media/TestMedia.h"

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
  void TestBody() override {}
  using BrowserFixture::context;
  using BrowserFixture::targets;
  using BrowserFixture::docid;
  using BrowserFixture::names;
  using BrowserFixture::notices;
  using BrowserFixture::openTopLevel;
  using BrowserFixture::org;
  using BrowserFixture::reports;
  using BrowserFixture::server;
  using BrowserFixture::top;
  static std::string text(const char* key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
  // The rows' pictures come through the program's own download module,
  // which the browser suites leave out.
  void fetchThumbnails() {
    store->setConvertThumnailArr({});
    store->setIsConverttingThumnail(false);
    Target_PXDDownload::registerWithRouter();
    withDownloader_ = true;
  }
  bool thumbnailsAtRest() const { return store->convertThumnailArr().empty() && !store->isConverttingThumnail(); }
  static std::optional<std::string> cacheFile(const std::string& relative) {
    return PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
  }
  static std::shared_ptr<ui::TableView> tableOf(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    return screen ? screen->tableView() : nullptr;
  }
  static std::shared_ptr<ui::ImageView> rowPicture(const ui::TableViewCellPtr& cell) {
    auto row = std::dynamic_pointer_cast<PXDCategoryCell>(cell);
    return row ? row->leftImageView() : nullptr;
  }
  // Documents open in the program's own web preview, its pages in the
  // browser engine, as the preview suites open them.
  void openInWebPreview() {
    // The pages with what they load: the built package.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    store->setLanguageType(3);
    withPreview_ = true;
    corvane::test::runPagesInBrowser();
    server().addDownloadResources();
    kit::Router::sharedInstance().unregisterTargetClass("Target_WebPreviewModule");
    Target_WebPreviewModule::registerWithRouter();
  }
  // The page of the web preview on top of the documents tab, if one is.
  std::shared_ptr<wk::WebView> previewWebView() const {
    auto screen = tab ? std::dynamic_pointer_cast<PXDPreviewWebViewController>(tab->topViewController()) : nullptr;
    return screen ? screen->webView() : nullptr;
  }
  // Videos open in the program's own online player, which plays what the
  // play addresses serve: the media of the folder's videos.
  void playInThePlayer(const std::string& folder) {
    server().addPlayAddressResources();
    for (const auto& e : org().entriesUnder(docid(folder)))
      if (!e.isFolder && e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".mp4")
        server().setPlayMedia(e.docid, corvane::test::testMedia({.seconds = kPlayedSeconds}));
    kit::Router::sharedInstance().unregisterTargetClass("Target_OnlinePlayerModule");
    Target_OnlinePlayerModule::registerWithRouter();
  }
  static constexpr const char* kPlayerView = "PXDAVPlayerView";
  static constexpr double kPlayedSeconds = 20;
  static bool requestsInFlight() { return !PXDRequestManager::sharedManager()->requests().empty(); }
  ~BrowserWorld() override;

 private:
  bool withDownloader_ = false;
  bool withPreview_ = false;
};

class OldBrowserWorld : public oldbrowsertest::OldBrowserFixture {
 public:
  OldBrowserWorld() { SetUp(); }
  ~OldBrowserWorld() override {
    TearDown();
    if (withPreview_) store->setLanguageType(std::nullopt);
    if (withSession_) {
      store->setSUserId(previousUser_);
      store->setSTokenId(previousToken_);
    }
  }
  void TestBody() override {}
  using OldBrowserFixture::context;
  using OldBrowserFixture::docid;
  using OldBrowserFixture::names;
  using OldBrowserFixture::notices;
  using OldBrowserFixture::openTopLevel;
  using OldBrowserFixture::org;
  using OldBrowserFixture::reports;
  using OldBrowserFixture::server;
  using OldBrowserFixture::top;
  static std::string text(const char* key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
  void fetchThumbnails() {
    store->setConvertThumnailArr({});
    store->setIsConverttingThumnail(false);
  }
  bool thumbnailsAtRest() const { return store->convertThumnailArr().empty() && !store->isConverttingThumnail(); }
  static std::optional<std::string> cacheFile(const std::string& relative) {
    return KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
  }
  // Videos open in the old online player, which plays what the play
  // addresses serve, and the opening's checks answer. The configuration
  // names no version, as a server before the file service's own play
  // address: the player streams the playlist of the streaming service.
  void playInThePlayer(const std::string& folder) {
    server().addPermissionAndMessageResources();
    server().addMediaResources();
    serveMediaOf(folder);
    server().setServerConfigChanges(ns::Dictionary{{"server_version", ns::Value::null()}});
    useTheSignedInSession();
  }
  // Documents open in the old web preview, its pages in the browser engine,
  // as the old preview suites open them; the old requests go to the server.
  void openInWebPreview() {
    store->setLanguageType(3);
    withPreview_ = true;
    corvane::test::runPagesInBrowser();
    server().addPermissionAndMessageResources();
    server().addMediaResources();
    server().addDownloadResources();
    auto manager = KMRequestManager::sharedManager();
    manager->setIpAddress(std::string("127.0.0.1"));
    manager->setSPortKORP(server().korp().port());
    manager->setSPortVLSPFORMAT(server().vlsp().port());
    useTheSignedInSession();
  }
  std::shared_ptr<wk::WebView> previewWebView() const {
    auto screen = tab ? std::dynamic_pointer_cast<KMPreviewWebViewController>(tab->topViewController()) : nullptr;
    return screen ? screen->webView() : nullptr;
  }
  static constexpr const char* kPlayerView = "KMAVPlayerView";
  static constexpr double kPlayedSeconds = 20;
  static bool requestsInFlight() { return !KMRequestManager::sharedManager()->requests().empty(); }
  static std::shared_ptr<ui::TableView> tableOf(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    return screen ? screen->tableView() : nullptr;
  }
  static std::shared_ptr<ui::ImageView> rowPicture(const ui::TableViewCellPtr& cell) {
    auto row = std::dynamic_pointer_cast<yvCategoryCell>(cell);
    return row ? row->leftImageView() : nullptr;
  }

 private:
  // The calls that name the store's session name the signed-in one.
  void useTheSignedInSession() {
    if (withSession_) return;
    previousUser_ = store->sUserId();
    previousToken_ = store->sTokenId();
    store->setSUserId(KMRequestManager::sharedManager()->userID());
    store->setSTokenId(KMRequestManager::sharedManager()->tokenID());
    withSession_ = true;
  }
  bool withSession_ = false;
  bool withPreview_ = false;
  std::optional<std::string> previousUser_, previousToken_;
};

BrowserWorld::~BrowserWorld() {
  if (withDownloader_) kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDownload");
  if (withPreview_) store->setLanguageType(std::nullopt);
  TearDown();
}

// The documents tab opened, then alice's library and its "Documents"
// folder tapped as a person taps them: the top level's and each folder's
// listing, on the screens of the world's generation.
template <class World>
class Listing : public MatrixRoad {
 public:
  explicit Listing(std::vector<std::string> path = {"Alice", "Documents"}) : path_(std::move(path)) {}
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
    if (taps_ == path_.size()) return true;
    auto row = ui::Automation::findOrNull(ui::ViewQuery::text(path_[taps_]));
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
    std::string namePath;
    for (const auto& name : path_) namePath += (namePath.empty() ? "" : "/") + name;
    const std::string folder = w_.docid(namePath);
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
    out.toldDone = taps_ == path_.size() && out.texts.empty();
    for (const auto& t : cover_) out.texts.push_back("cover:" + t);
    out.identical = shown == held;
    out.state = "after " + std::to_string(taps_) + " taps, " + std::to_string(shown.size()) + " rows" +
                (screen_ && !screen_->isNotRefresh() ? ", refreshing" : "") +
                (screen_ && !screen_->isViewLoaded() ? ", not loaded" : "") +
                (blocked_.empty() ? "" : ", " + blocked_);
    return out;
  }

 protected:
  const std::vector<std::string> path_;
  World w_;
  decltype(w_.openTopLevel()) screen_;
  std::size_t taps_ = 0;
  std::string blocked_;
  std::vector<std::string> cover_;
};

// A place the stores give as a file URL or a path, as a path.
std::optional<std::string> localPath(const std::optional<std::string>& place) {
  if (!place) return std::nullopt;
  auto url = ns::URL::URLWithString(*place);
  return url && url->isFileURL() ? url->path() : *place;
}

// The same folder holding a picture (or a video, whose thumbnail is a
// frame the server picks), whose row asks for its thumbnail as it is drawn:
// done once the row shows the server's picture, stored as it came; the type
// icon in its place tells the person there is none.
template <class World>
class Thumbnails : public Listing<World> {
  using Listing<World>::w_;
  using Listing<World>::screen_;

 public:
  explicit Thumbnails(const char* name = "shot.png") : name_(name) {
    w_.fetchThumbnails();
    // Red above, blue below: a picture no icon passes for.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide * kSide * 4), 255);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      const bool top = i / 4 < static_cast<std::size_t>(kSide * kSide / 2);
      pixels[i + 0] = top ? 255 : 0;
      pixels[i + 1] = 0;
      pixels[i + 2] = top ? 0 : 255;
    }
    sent_ = std::make_shared<ui::Image>(static_cast<int>(kSide), static_cast<int>(kSide), 1, std::move(pixels));
    const ns::Data png = sent_->PNGRepresentation();
    picture_ = w_.org().addFile(w_.docid("Alice/Documents"), name_, std::string(png.begin(), png.end())).docid;
  }
  ~Thumbnails() override { ns::RunLoop::main().runUntil([&] { return w_.thumbnailsAtRest(); }); }
  bool settled() override { return Listing<World>::settled() && w_.thumbnailsAtRest(); }
  RoadOutcome outcome() override {
    RoadOutcome out = Listing<World>::outcome();
    const bool listed = out.toldDone && out.identical;
    std::shared_ptr<DocThumbnail> stored;
    for (const auto& object : w_.context->executeFetchRequest_error(DocThumbnail::fetchRequest()))
      if (auto t = std::dynamic_pointer_cast<DocThumbnail>(object); t && t->docID() == picture_) stored = t;
    const bool kept = stored && stored->status() == 2;
    const auto file = kept && stored->cachePath() ? localPath(World::cacheFile(*stored->cachePath())) : std::nullopt;
    const auto held = file ? ns::File::read(*file) : std::nullopt;
    // Stored as drawn again from what came: the same picture.
    const bool samePicture = held && samePixels(ui::Image::imageWithData(*held), sent_);
    const auto shown = rowPicture();
    const bool showsPicture = shown && shown->size() == ui::Size{kSide, kSide};
    out.toldDone = listed && (kept || showsPicture);
    out.identical = listed && kept && samePicture && showsPicture;
    if (listed && !showsPicture) out.texts.push_back(std::string("icon:") + (shown ? shown->name() : "none"));
    out.state += std::string(", thumbnail ") + (stored ? "status " + std::to_string(stored->status().value_or(-1)) : "none") +
                 (showsPicture ? ", shown" : "") + (kept && !samePicture ? ", stored another picture" : "");
    return out;
  }

 private:
  const std::string name_;
  static constexpr double kSide = 37;
  // What the picture's row shows in its picture place.
  ui::ImagePtr rowPicture() {
    auto table = World::tableOf(screen_);
    if (!table) return nullptr;
    const auto rows = w_.names(screen_);
    const auto at = std::find(rows.begin(), rows.end(), name_);
    if (at == rows.end()) return nullptr;
    auto view = World::rowPicture(table->cellForRowAtIndexPath(ui::IndexPath(0, at - rows.begin())));
    return view ? view->image() : nullptr;
  }
  static bool samePixels(const ui::ImagePtr& a, const ui::ImagePtr& b) {
    if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight()) return false;
    const auto& pa = a->pixels();
    const auto& pb = b->pixels();
    if (pa.size() != pb.size()) return false;
    // A lossy drawing blurs the edge between the colours, nothing more.
    std::uint64_t off = 0;
    for (std::size_t i = 0; i < pa.size(); ++i) off += static_cast<std::uint64_t>(std::abs(int(pa[i]) - int(pb[i])));
    return off < 8 * pa.size();
  }
  ui::ImagePtr sent_;
  std::string picture_;
};

// A folder of the documents tab listed as above, then one of its rows
// tapped as a person opens a file.
template <class World>
class OpeningRoad : public Listing<World> {
  using Base = Listing<World>;

 public:
  explicit OpeningRoad(std::vector<std::string> path = {"Alice", "Documents"}) : Base(std::move(path)) {}

 protected:
  using Base::blocked_;
  using Base::path_;
  using Base::taps_;
  using Base::w_;
  // Once the folder is listed, the row showing `name` tapped, after a
  // person's look at the list (past its guard against a second tap): true
  // when the road ends here (no such row, or something covers it).
  bool tapOnceListed(const std::string& name) {
    if (!Base::settled()) return false;
    auto row = taps_ == path_.size() ? ui::Automation::findOrNull(ui::ViewQuery::text(name)) : nullptr;
    if (!row) return true;
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    try {
      ui::Automation::tap(row);
    } catch (const std::exception& covered) {
      blocked_ = covered.what();
      return true;
    }
    tapped_ = true;
    return false;
  }
  static bool alertShown() { return ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")) != nullptr; }
  static void addAlertTexts(RoadOutcome& out) {
    std::vector<std::string> alert;
    collectTexts(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")), alert);
    for (const auto& t : alert) out.texts.push_back("alert:" + t);
  }
  bool tapped_ = false;
};

// Alice's "Media" folder opened as above, then its video's row tapped as a
// person plays it: the play state asked of the file service, then the
// online player opened on the video's play address.
class NewPlay : public OpeningRoad<BrowserWorld> {
  using Base = OpeningRoad<BrowserWorld>;

 public:
  NewPlay() : Base({"Alice", "Media"}) {}
  // The video watermarked with the date, which the player draws at the
  // server's time: asked after the watermark's check.
  struct DateWatermark {};
  explicit NewPlay(DateWatermark) : NewPlay() {
    const std::string video = w_.docid(std::string("Alice/Media/") + kVideo);
    w_.org().setWatermarkType(video, 1);
    w_.org().setWatermarkSettings(video, ns::Dictionary{{"date", ns::Dictionary{{"enabled", true}}}});
  }
  bool settled() override {
    if (!tapped_) return tapOnceListed(kVideo);
    ui::Automation::finishAnimations();
    return player() || alertShown() || PXDRequestManager::sharedManager()->requests().empty();
  }
  RoadOutcome outcome() override {
    RoadOutcome out = Base::outcome();
    const bool listed = out.toldDone && out.identical;
    const std::string url = player() ? player()->screen->values.get("url").stringValue() : std::string();
    const std::string docid = w_.docid(std::string("Alice/Media/") + kVideo);
    out.toldDone = listed && player();
    // The address plays the video itself, from the file service or (for a
    // server of unknown version) the streaming host the world's media
    // resources name. A docid ends in its own 32 hex digits, which no
    // encoding changes.
    const std::string own = docid.substr(docid.rfind('/') + 1);
    bool served = false;
    for (const int port : {w_.server().vlsp().port(), kStreamPort})
      served = served || url.rfind("http://127.0.0.1:" + std::to_string(port) + "/", 0) == 0;
    out.identical = out.toldDone && !own.empty() && served && url.find("method=play") != std::string::npos &&
                    url.find(own) != std::string::npos;
    addAlertTexts(out);
    out.state += std::string(tapped_ ? ", video tapped" : ", video not tapped") + (player() ? ", player on " + url : "");
    return out;
  }

 private:
  static constexpr const char* kVideo = "clip.mp4";
  // The streaming port TestCorvane::addMediaResources names by default.
  static constexpr int kStreamPort = 9080;
  const browsertest::RouterCall* player() const { return w_.targets.last("PXDAVPlayerController"); }
};

// A text document of the folder tapped as a person opens it: the open
// road's checks, its download, then the web preview's page. Done once the
// page shows the document's first line; the same as held once it shows
// every line.
template <class World>
class WebPreview : public OpeningRoad<World> {
  using Base = OpeningRoad<World>;
  using Base::tapped_;
  using Base::w_;

 public:
  WebPreview() {
    w_.openInWebPreview();
    w_.org().addFile(w_.docid("Alice/Documents"), kName, std::string(kLines[0]) + "\n" + kLines[1] + "\n" + kLines[2] + "\n");
  }
  bool settled() override {
    if (!tapped_) return Base::tapOnceListed(kName);
    ui::Automation::finishAnimations();
    if (Base::alertShown()) return true;
    const auto web = w_.previewWebView();
    // No preview yet: the road rests once nothing of the opening is asked.
    if (!web) return !World::requestsInFlight();
    // The page works in the browser engine, whose work the queues count:
    // once they ran dry with no work of the program to come, the page shows
    // all it will (the deadlock watch would say so only seconds later).
    ns::RunLoop::main().runUntilIdle();
    return corvane::test::pageShows(*web, kLines[0]) || corvane::test::pageShowsFailure(*web) ||
           ns::Clock::nextWorkDeadline() < 0;
  }
  RoadOutcome outcome() override {
    RoadOutcome out = Base::outcome();
    const bool listed = out.toldDone && out.identical;
    const auto web = w_.previewWebView();
    bool all = web != nullptr;
    for (const char* line : kLines) all = all && corvane::test::pageShows(*web, line);
    const bool failed = web && corvane::test::pageShowsFailure(*web);
    out.toldDone = listed && web && !failed && corvane::test::pageShows(*web, kLines[0]);
    out.identical = out.toldDone && all;
    if (failed) out.texts.push_back("page:failure");
    Base::addAlertTexts(out);
    out.state += std::string(tapped_ ? ", document tapped" : ", document not tapped") + (web ? ", preview shown" : "") +
                 (failed ? ", its failure" : "");
    return out;
  }

 private:
  static constexpr const char* kName = "note.txt";
  static constexpr const char* kLines[] = {"The first line of the note", "a second line", "and the last one"};
};

// Alice's "Media" folder opened as above, then its video's row tapped as
// a person plays it, in the generation's own online player: done once the
// player plays the video; the same as held once its length is the video's.
template <class World>
class OnlinePlay : public OpeningRoad<World> {
  using Base = OpeningRoad<World>;
  using Base::tapped_;
  using Base::w_;

 public:
  OnlinePlay() : Base({"Alice", "Media"}) { w_.playInThePlayer("Alice/Media"); }
  std::vector<MatrixService> services() override {
    std::vector<MatrixService> all = Base::services();
    all.push_back({"stream", &w_.server().stream()});
    return all;
  }
  ~OnlinePlay() override {
    if (auto view = playerView()) view->stop();
    ns::RunLoop::main().drain();
  }
  bool settled() override {
    if (!tapped_) return Base::tapOnceListed(kVideo);
    ui::Automation::finishAnimations();
    if (Base::alertShown()) return true;
    const auto view = playerView();
    if (!view) return !World::requestsInFlight();
    if (!w_.notices().empty()) return true;
    auto item = view->player() ? view->player()->currentItem() : nullptr;
    if (!item) return !World::requestsInFlight();
    if (item->status() == media::PlayerItemStatus::Failed) return true;
    if (item->status() == media::PlayerItemStatus::ReadyToPlay && view->isPlaying()) {
      played_ = std::max(played_, view->player()->currentTime().seconds());
      length_ = view->dur();
      return played_ >= kPlayedFor;
    }
    return false;
  }
  RoadOutcome outcome() override {
    RoadOutcome out = Base::outcome();
    const bool listed = out.toldDone && out.identical;
    out.toldDone = listed && played_ >= kPlayedFor;
    out.identical = out.toldDone && std::abs(length_ - World::kPlayedSeconds) < 0.5;
    Base::addAlertTexts(out);
    out.state += std::string(tapped_ ? ", video tapped" : ", video not tapped") +
                 (playerView() ? ", player shown" : "") + ", played " + std::to_string(played_) + " s of " +
                 std::to_string(length_);
    return out;
  }

 private:
  static constexpr const char* kVideo = "clip.mp4";
  // Seconds of the video a person watches before the road counts it played.
  static constexpr double kPlayedFor = 2;
  static std::shared_ptr<OnlinePlayerView> playerView() {
    return std::dynamic_pointer_cast<OnlinePlayerView>(
        ui::Automation::findOrNull(ui::ViewQuery::className(World::kPlayerView)));
  }
  double played_ = 0;
  double length_ = 0;
};

}  // namespace

std::vector<RoadKind> screenRoads() {
  std::vector<RoadKind> roads = {
      {"new-listing", [] { return std::make_unique<Listing<BrowserWorld>>(); }},
      {"old-listing", [] { return std::make_unique<Listing<OldBrowserWorld>>(); }},
      {"new-thumbnails", [] { return std::make_unique<Thumbnails<BrowserWorld>>(); }},
      {"old-thumbnails", [] { return std::make_unique<Thumbnails<OldBrowserWorld>>(); }},
      {"new-play", [] { return std::make_unique<NewPlay>(); }},
      {"new-play-date-watermark", [] { return std::make_unique<NewPlay>(NewPlay::DateWatermark{}); }},
      {"new-preview", [] { return std::make_unique<WebPreview<BrowserWorld>>(); }},
      {"old-sign-in", [] { return oldSignInScreenRoad(); }},
      {"new-video-thumbnails", [] { return std::make_unique<Thumbnails<BrowserWorld>>("clip.mp4"); }},
      {"new-online-play", [] { return std::make_unique<OnlinePlay<BrowserWorld>>(); }},
      {"old-online-play", [] { return std::make_unique<OnlinePlay<OldBrowserWorld>>(); }},
      {"old-preview", [] { return std::make_unique<WebPreview<OldBrowserWorld>>(); }},
  };
  for (RoadKind& road : uploadListRoads()) roads.push_back(std::move(road));
  for (RoadKind& road : cloudAccountRoads()) roads.push_back(std::move(road));
  roads.push_back({"new-album-backup-switched-on", [] { return newAlbumBackupSwitchedOnRoad(); }});
  return roads;
}

}  // namespace corvane::test
