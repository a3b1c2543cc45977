/*
 * Turns the store's watermark configuration into plain subviews and describes them to UI
 * automation. initWithFrame prepares a view that lets touches through, then calls
 * creatWaterMarkView, which gathers the texts, leaves the geometry to watermark::layoutBlocks and
 * makes a view for each origin with a label for each line. The describer later recognises those
 * blocks by their parent's type and their turned transform, so the drawing and the description
 * have to change together.
 */
#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDWaterView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/helpers/UIColor+ColorChange.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Font.h"

namespace {

// A block has no class of its own: it is a direct child of a PXDWaterView with a non-identity
// transform. A block that has not been turned yet, or one laid out at angle zero, would not be
// recognised.
bool isWaterViewBlock(const ui::View& view) {
  auto parent = view.superview();
  return parent && dynamic_cast<const PXDWaterView*>(parent.get()) && !view.transform().isIdentity();
}

}  // namespace

// Channels are clamped to 0–1 and rounded to a byte, so 0.2 gives 51 and a grey of 0.2 reads
// "#333333". "/clear" is added only at alpha exactly 0; partial transparency is not shown.
std::string colourWord(const ui::Color& colour) {
  char text[16];
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(colour.red()), byte(colour.green()), byte(colour.blue()));
  return std::string(text) + (colour.alpha() == 0 ? "/clear" : "");
}

// The tree names the blocks' turn, which their frames (the turned boxes) do
// not show, and the colour of each line.
UI_AUTOMATION_REGISTER(waterViewWords) {
  ui::Automation::addDescriber([](const ui::View& view, std::vector<std::string>& words) {
    if (isWaterViewBlock(view)) {
      // For a pure rotation a is the cosine and b the sine, so atan2(b, a) recovers the signed
      // angle: 0.866 and −0.5 give −30. Rounding removes the floating-point remainder before the
      // cast.
      const double degrees = std::round(std::atan2(view.transform().b, view.transform().a) * 180 / M_PI);
      words.push_back("rotation=" + std::to_string(static_cast<long>(degrees)));
      return;
    }
    auto block = view.superview();
    if (auto label = dynamic_cast<const ui::Label*>(&view); label && block && isWaterViewBlock(*block))
      words.push_back("color=" + colourWord(label->textColor()));
  });
}

// Leaves the overlay empty; initWithFrame is the way to get one with its marks drawn.
PXDWaterView::PXDWaterView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<PXDWaterView> PXDWaterView::initWithFrame(ui::Rect frame) {
  auto view = std::make_shared<PXDWaterView>(frame);
  view->setBackgroundColor(ui::Color::clearColor());
  view->setUserInteractionEnabled(false);
  view->setExclusiveTouch(false);
  // Turned blocks near an edge can reach past the view, and clipping keeps them off the
  // surrounding screen.
  view->setClipsToBounds(true);
  view->creatWaterMarkView(frame);
  return view;
}

// Adds to the subviews and to both arrays without clearing them, so it is meant to run once per
// view.
void PXDWaterView::creatWaterMarkView(ui::Rect frame) {
  (void)frame;
  auto store = PXDData::sharedInstance();
  const std::optional<ns::Dictionary> config = store->waterMarkConfig();
  // With no configuration in the store the overlay stays empty and both arrays have no entries.
  if (!config) return;
  const ns::Dictionary& marks = config->get("watermarkconfig").dictionary();
  // A missing name or account becomes an empty text, while the date stays unset unless the
  // configuration has a usable time.
  watermark::MarkTexts texts{store->sPName().value_or(""), store->sPAccount().value_or(""), std::nullopt};
  if (const ns::Value* time = config->find("time"); time && !time->isNilOrNull()) {
    ns::DateFormatter formatter;
    formatter.setDateFormat(store->getLocalizableStringForKey_withTable("yyyy/MM/dd HH:mm:ss"));
    texts.date = formatter.stringFromDate(PXDData::getDateFromNumberTime(*time));
  }
  const watermark::BlockLayout layout = watermark::layoutBlocks(marks, texts, this->frame().size);
  for (const ui::Point& origin : layout.origins) {
    // The origin and size describe the block before it is turned; the label frames inside are
    // relative to this box.
    auto block = ui::View::create(ui::RectMake(origin.x, origin.y, layout.blockSize.width, layout.blockSize.height));
    block->setBackgroundColor(ui::Color::clearColor());
    block->setUserInteractionEnabled(false);
    for (const watermark::BlockLine& line : layout.lines) {
      auto label = ui::Label::create(line.frame);
      label->setText(line.text);
      label->setFont(ui::Font::systemFontOfSize(line.fontSize));
      label->setTextColor(colorWithHexString(line.color));
      label->setAlpha(line.alpha);
      label->setNumberOfLines(1);
      label->setTextAlignment(ui::TextAlignment::Center);
      label->setBackgroundColor(ui::Color::clearColor());
      label->setUserInteractionEnabled(false);
      block->addSubview(label);
      labelArray_.push_back(label);
    }
    waterArray_.push_back(block);
    addSubview(block);
    // Set after the frame, because a view's frame is not a reliable way to place it once it has a
    // transform. The turn is about the centre, so the block stays centred where the layout put it.
    block->setTransform(ui::AffineTransform::rotation(watermark::kBlockAngle));
  }
}
