#include "oldgen/screens/cloudaccount/CloudTeamController.h"

#include "common/helpers/PXDUtil.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

constexpr const char* kNotice = "Corvane Cloud需要加入企业才能使用云盘哦~";
// A navigation bar with the status bar, and a tab bar.
constexpr double kBarsHeight = 64 + 49;

std::string localizedTeamText(const std::string& key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// The host of the edition's account web site.
std::string accountWebSiteHost() {
  auto site = ns::URL::URLWithString(cloudServerSetting().get("accountWebSite").stringValue());
  return site && site->host() ? *site->host() : std::string();
}

}  // namespace

std::shared_ptr<CloudTeamController> CloudTeamController::initWithFrame(ui::Rect frame) {
  auto screen = std::make_shared<CloudTeamController>();
  screen->view()->setFrame(frame);
  return screen;
}

std::string CloudTeamController::stepText(std::int64_t row) {
  if (row == 0) return localizedTeamText("登入" + accountWebSiteHost());
  if (row == 1) return localizedTeamText("点击我的企业，按提示创建或加入企业");
  return localizedTeamText("完成后，在移动端点击注销，重新登录即可使用云盘");
}

void CloudTeamController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const double V = view()->frame().height();
  const double H = ui::Screen::mainScreen().bounds().height();
  const double G = H * 35 / 667;
  const bool pad = ui::Device::currentDevice().userInterfaceIdiom() != ui::UserInterfaceIdiom::Phone;
  const double W = pad ? kPadWidth : view()->frame().width();
  frame_ = ui::RectMake(0, 0, W, V);
  view()->setFrame(frame_);

  // Made at once by initWithFrame, the screen may not be in its navigation
  // controller yet: the title is set on its own item either way.
  auto navigation = navigationController();
  navigationItem()->setTitleView(KMUtil::customLabel_inNavigationBar(
      localizedTeamText("云盘"), navigation ? navigation->navigationBar() : nullptr));
  if (navigation) navigation->setToolbarHidden(true);
  view()->setBackgroundColor(ui::Color::whiteColor());
  setEdgesForExtendedLayout(ui::RectEdge::None);

  const std::string notice = localizedTeamText(kNotice);
  ui::TextStyle measuring;
  measuring.font = ui::Font::systemFontOfSize(17);
  widith_ = ui::boundingRectWithSize(notice, ui::SizeMake(W, 20), measuring).width;

  imageView_ = std::make_shared<ui::ImageView>();
  auto picture = bundleImageNamed("云盘背景图");
  imageView_->setImage(picture);
  const ui::Size size = picture ? picture->size() : ui::Size{};
  imageView_->setFrame(ui::RectMake((W - size.width) / 2, 50, size.width, size.height));
  view()->addSubview(imageView_);

  if (!tipLableLong_) tipLableLong_ = ui::Label::create(ui::RectMake(7, imageView_->frame().maxY() + G, W - 14, 50));
  tipLableLong_->setText(notice);
  tipLableLong_->setNumberOfLines(0);
  tipLableLong_->setTextAlignment(ui::TextAlignment::Center);
  tipLableLong_->setTextColor(ui::Color::blackColor());
  tipLableLong_->setFont(ui::Font::boldSystemFontOfSize(16));
  view()->addSubview(tipLableLong_);

  if (!numView_) {
    const double top = tipLableLong_->frame().maxY();
    numView_ = std::make_shared<ui::View>(ui::RectMake(0, top, W, V - top - kBarsHeight));
  }
  numView_->setBackgroundColor(ui::Color::redColor());
  view()->addSubview(numView_);
  addTbaleView();
}

void CloudTeamController::addTbaleView() {
  tableView_ = ui::TableView::create(ui::RectMake(0, 0, frame_.width(), frame_.height()), ui::TableViewStyle::Plain);
  auto self = sharedAs<CloudTeamController>();
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  tableView_->setScrollEnabled(false);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  numView_->addSubview(tableView_);
}

std::int64_t CloudTeamController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 3; }

double CloudTeamController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> CloudTeamController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  const double pictureHeight = imageView_->frame().height();
  const double y = (frame_.height() - 50 - pictureHeight - 203) / 3 - 40;
  numLable_ = ui::Label::create(ui::RectMake(25, y, 25, 25));
  numLable_->layer().cornerRadius = 12;
  numLable_->layer().masksToBounds = true;
  numLable_->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(236 / 255.0, 238 / 255.0, 239 / 255.0, 1));
  numLable_->setOpaque(true);
  numLable_->setTextColor(ui::Color::blackColor());
  numLable_->setTextAlignment(ui::TextAlignment::Center);
  numLable_->setFont(ui::Font::boldSystemFontOfSize(12));
  cell->addSubview(numLable_);

  desclable_ = ui::Label::create(ui::RectMake(numLable_->frame().maxX() + 10, 0, frame_.width() - 64, 50));
  desclable_->setNumberOfLines(0);
  desclable_->setCenter(ui::PointMake(desclable_->center().x, numLable_->center().y));
  desclable_->setFont(ui::Font::boldSystemFontOfSize(12));
  desclable_->setTextAlignment(ui::TextAlignment::Left);
  desclable_->setTextColor(ui::Color::blackColor());
  cell->addSubview(desclable_);

  const std::int64_t row = indexPath.row();
  numLable_->setText(row == 0 ? "1" : row == 1 ? "2" : "3");
  desclable_->setText(stepText(row));
  return cell;
}
