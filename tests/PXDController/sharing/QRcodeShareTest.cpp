// The QR-code card: the saved album picture read back by a QR reader gives
// the address; the code's modules are sharp; the thumbnail from the local
// server is cut to its centred square; a save without photo access says so;
// no address leaves the code empty and nothing to save.
#include <gtest/gtest.h>
#include <zbar.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDQRcodeShareViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareChannels.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/GraphicsContext.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace qrcodeshare {

const std::string kAddress = "https://127.0.0.1:9124/#/link/9F8E7D6C5B4A3F2E";

// What a QR reader finds in the picture (its grey levels); nothing when it
// finds no code.
std::optional<std::string> readQRCode(const ui::Image& image) {
  using namespace zbar;
  const int w = image.pixelWidth();
  const int h = image.pixelHeight();
  // zbar is handed a pointer to this buffer, and the null clean-up handler passed with it below
  // leaves the memory with the vector. The buffer must therefore outlive the frame, which it does
  // because the frame is destroyed before the function returns.
  std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
  for (int i = 0; i < w * h; ++i) {
    const auto* p = &image.pixels()[static_cast<std::size_t>(i) * 4];
    // The pixels are four bytes each, and the fourth, alpha, is left out. The sum is an int, so
    // white gives 765 / 3 = 255 without wrapping.
    grey[i] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
  }
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  // ZBAR_NONE addresses all symbologies at once, so they are switched off first and QR alone is
  // switched on again. In the other order nothing would stay enabled. A barcode of another kind
  // can then not pass for the card's code.
  zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_t* frame = zbar_image_create();
  // Y800 is one grey byte per pixel, which makes w × h the right data length.
  zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(frame, static_cast<unsigned>(w), static_cast<unsigned>(h));
  zbar_image_set_data(frame, grey.data(), grey.size(), nullptr);
  std::optional<std::string> text;
  // The scan returns the number of symbols, 0 for none and a negative number on error; the last
  // two both end as an empty optional.
  if (zbar_scan_image(scanner, frame) > 0) {
    const zbar_symbol_t* symbol = zbar_image_first_symbol(frame);
    // The symbol's text lives with the frame, so it is copied before the frame is destroyed, and
    // by its length, not up to a zero byte.
    if (symbol) text = std::string(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
  }
  zbar_image_destroy(frame);
  zbar_image_scanner_destroy(scanner);
  return text;
}

// A PNG of w × h pixels: red, then green in its centred square, then blue
// (left to right when wide, top to bottom when tall).
std::string stripedPicture(int w, int h) {
  ui::GraphicsContext context({double(w), double(h)}, true, 1);
  const bool wide = w >= h;
  const int side = wide ? h : w;
  // For 300 × 200 the side is 200 and the margin (300 - 200) / 2 = 50: red covers 0 to 49, green
  // 50 to 249, blue 250 to 299. Width and height have to differ by an even number for the three
  // bands to fill the picture.
  const int margin = ((wide ? w : h) - side) / 2;
  auto band = [&](int from, int length, ui::Color colour) {
    context.setFillColor(colour);
    context.fillRect(wide ? ui::RectMake(from, 0, length, h) : ui::RectMake(0, from, w, length));
  };
  band(0, margin, ui::Color::redColor());
  band(margin, side, ui::Color::greenColor());
  band(margin + side, margin, ui::Color::blueColor());
  const ns::Data png = context.makeImage()->PNGRepresentation();
  return std::string(png.begin(), png.end());
}

// Runs the card screen against a local test server with alice signed in, a temporary home
// directory and photo access granted. Notices are collected as "text|icon", in the order they
// arrive. A test that needs another photo status sets it after SetUp.
class QRcodeShare : public SharingScreenTest {
 protected:
  void SetUp() override {
    // The old home is kept for TearDown, and the temporary one is in place before the base class
    // sets up, so anything that set-up writes below the home directory lands there.
    previousHome_ = ns::Sandbox::home();
    ns::Sandbox::setHome(home_.path());
    SharingScreenTest::SetUp();
    server_.addEntryResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(server_, *PXDData::sharedInstance(),
                                                     [this](const std::string& t, const std::string& i) {
                                                       // The lock is shared with notices(), so the
                                                       // presenter may be called from a thread other than
                                                       // the test's.
                                                       std::lock_guard lock(m_);
                                                       notices_.push_back(t + "|" + i);
                                                     });
    PXDData::sharedInstance()->setSFlagIsLogin(true);
    // The expected notices are Chinese texts, so the language is fixed here and does not depend on
    // what ran before.
    PXDData::sharedInstance()->setLanguageType(1);
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    showStack();
  }
  void TearDown() override {
    // Work under way ends first, while the server and the presenter are still there. The presenter
    // captures this fixture and is held by a shared object, so it has to go before the fixture
    // does.
    settleAll();
    PXDData::sharedInstance()->setNoticePresenter(nullptr);
    SharingScreenTest::TearDown();
    ns::Sandbox::setHome(previousHome_);
  }

  // Everything under way has ended, the virtual clock moved on in steps.
  static void settleAll() {
    // Twenty rounds of 0.1 s move the clock 2 s in all. Small steps matter because work started by
    // one timer may set another, which a later round then reaches.
    for (int i = 0; i < 20; ++i) {
      ns::RunLoop::main().runUntilIdle();
      ns::Clock::advance(0.1);
      ns::RunLoop::main().drain();
    }
    settle();
  }
  std::vector<std::string> notices() {
    std::lock_guard lock(m_);
    return notices_;
  }

  std::shared_ptr<PXDQRcodeShareViewController> open(const std::shared_ptr<DocRelation>& relation,
                                                     const std::string& link) {
    auto screen = PXDQRcodeShareViewController::initWithDocRelation_linkString(relation, link);
    stack->pushViewController_animated(screen, false);
    // On return the code and any thumbnail are in place, so tests look at the screen without
    // waiting themselves.
    settleAll();
    return screen;
  }
  std::shared_ptr<DocRelation> folder() {
    return fixture.node("gns://L/F", "Plans", -1, fixture.node("gns://L", "Lib", -1));
  }
  // A picture file of alice's library on the server, with its thumbnail
  // record.
  std::shared_ptr<DocRelation> picture(const std::string& name, const std::string& content) {
    // The ids come from the server's own records, so the thumbnail the screen asks for belongs to
    // a file the server really holds. Alice needs at least one library for front() to be valid.
    const std::string aliceId = server_.organisation().userByAccount("alice")->id;
    const std::string root = server_.organisation().librariesOf(aliceId).front().docid;
    const auto entry = server_.organisation().addFile(root, name, content);
    auto parent = treerecords::node(fixture.context, root, "", -1, nullptr);
    auto node = treerecords::node(fixture.context, entry.docid, name, static_cast<std::int64_t>(content.size()), parent);
    auto thumbnail = treerecords::insert<DocThumbnail>(fixture.context);
    thumbnail->setDocID(entry.docid);
    thumbnail->setDocName(name);
    node->setDocThumbnail(thumbnail);
    fixture.context->save();
    return node;
  }
  // Counts the whole photo library, so an expected 0 relies on the album being empty when the test
  // starts.
  static std::size_t albumPictures() {
    return ph::Asset::fetchAssetsWithOptions().count();
  }

  corvane::test::TempDir home_;
  std::string previousHome_;
  corvane::test::TestCorvane server_;
  std::mutex m_;
  std::vector<std::string> notices_;
};

TEST_F(QRcodeShare, TheSavedCardReadsBackAsTheAddress) {
  auto screen = open(folder(), kAddress);
  ASSERT_TRUE(screen->QRImageView()->image());
  // 57.5 centres the 260-point card on a 375-point screen: (375 - 260) / 2.
  EXPECT_EQ(screen->convertView()->frame(), ui::RectMake(57.5, screen->navigationBar()->frame().maxY() + 70, 260, 341));
  ASSERT_TRUE(screen->saveButton()->isEnabled());

  ui::Automation::tap(screen->saveButton());
  settleAll();
  EXPECT_EQ(notices(), std::vector<std::string>{"保存成功|笑脸"});
  auto saved = screen->saveImage();
  ASSERT_TRUE(saved);
  // Twice the card's 260 × 341 points in each direction.
  EXPECT_EQ(saved->pixelWidth(), 520);
  EXPECT_EQ(saved->pixelHeight(), 682);
  EXPECT_FALSE(saved->hasAlpha());

  auto assets = ph::Asset::fetchAssetsWithOptions();
  ASSERT_EQ(assets.count(), 1u);
  // The picture is loaded from the album's file and not taken from saveImage(), so the check also
  // covers how it was stored.
  auto album = ui::Image::imageWithContentsOfFile(assets.objectAtIndex(0).path);
  ASSERT_TRUE(album);
  EXPECT_EQ(readQRCode(*album), std::optional<std::string>(kAddress));
}

TEST_F(QRcodeShare, EveryModuleIsSharpAndTheCodeFitsIts170Points) {
  auto code = PXDQRcodeShareViewController::QRCodeOfText(kAddress);
  ASSERT_TRUE(code);
  auto image = PXDQRcodeShareViewController::createNonInterpolatedUIImageFormCIImage_withSize(*code, 170);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), 1);
  // Together the two bounds ask for the largest whole multiple of the code's width that fits in
  // 170. A code 33 wide would give 5 × 33 = 165, which is above 170 - 33 = 137; 4 × 33 = 132 would
  // be too small.
  EXPECT_LE(image->pixelWidth(), 170);
  EXPECT_GT(image->pixelWidth(), 170 - code->width);
  EXPECT_EQ(image->pixelWidth(), image->pixelHeight());
  std::size_t blended = 0;
  for (int y = 0; y < image->pixelHeight(); ++y)
    for (int x = 0; x < image->pixelWidth(); ++x) {
      const auto* p = &image->pixels()[(static_cast<std::size_t>(y) * image->pixelWidth() + x) * 4];
      // A module edge smoothed by interpolation would leave a red value between 0 and 255. Each
      // pixel must also be fully opaque.
      if ((p[0] != 0 && p[0] != 255) || p[3] != 255) ++blended;
    }
  EXPECT_EQ(blended, 0u);
}

TEST_F(QRcodeShare, AThumbnailShowsItsCentredSquare) {
  struct Case {
    const char* name;
    int w, h;
  } cases[] = {{"wide.png", 300, 200}, {"tall.png", 200, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open(picture(c.name, stripedPicture(c.w, c.h)), kAddress);
    auto shown = screen->docImageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 200);
    EXPECT_EQ(shown->pixelHeight(), 200);
    // The corners catch a cut that is one pixel off. In the wide picture the square starts at 50:
    // starting at 49 would put red at x = 0, starting at 51 blue at x = 199.
    for (auto [x, y] : {std::pair{0, 0}, {199, 0}, {0, 199}, {199, 199}, {100, 100}})
      EXPECT_EQ(shown->colorAtPixel(x, y), ui::Color::greenColor()) << x << "," << y;
    stack->popViewControllerAnimated(false);
    settleAll();
  }
  // One request for each of the two pictures.
  EXPECT_EQ(server_.vlsp().requestsFor("/file", "thumbnail").size(), 2u);
}

TEST_F(QRcodeShare, ASaveWithoutPhotoAccessFails) {
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Denied);
  auto screen = open(folder(), kAddress);
  ui::Automation::tap(screen->saveButton());
  settleAll();
  EXPECT_EQ(notices(), std::vector<std::string>{"保存失败|哭脸"});
  // Access is given back before counting, so the zero cannot come from a refused read. It also
  // leaves the shared status as other tests expect it.
  ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
  EXPECT_EQ(albumPictures(), 0u);
}

TEST_F(QRcodeShare, WithoutAnAddressTheCodeIsEmptyAndNothingIsSaved) {
  auto screen = open(folder(), "");
  EXPECT_FALSE(screen->QRImageView()->image());
  EXPECT_FALSE(screen->saveButton()->isEnabled());
  // The action is called directly because the button is disabled; it has to refuse by itself,
  // without a success or a failure notice.
  screen->clickSaveBtn();
  settleAll();
  EXPECT_TRUE(notices().empty());
  EXPECT_FALSE(screen->saveImage());
  EXPECT_EQ(albumPictures(), 0u);
}

TEST_F(QRcodeShare, TheChannelPushesTheCardForTheSharedDocument) {
  auto presenter = std::make_shared<ui::ViewController>();
  stack->pushViewController_animated(presenter, false);
  settle();
  PXDShareChannelState state;
  state.urlLink = kAddress;
  state.relation = folder();
  PXDShareChannels::QRcode_share(state, presenter);
  // The push is only queued when the call returns, so the presenter is still on top here;
  // settleAll() below lets it happen.
  EXPECT_EQ(stack->topViewController(), presenter) << "pushed from the main queue";
  settleAll();
  auto screen = std::dynamic_pointer_cast<PXDQRcodeShareViewController>(stack->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->link(), kAddress);
  EXPECT_EQ(screen->QRdocRelation(), state.relation);
}

}  // namespace qrcodeshare
