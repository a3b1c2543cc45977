/*
 * Builds the view that shows one file: the extension picks a kind, and a builder for that kind
 * reads the file and returns a view, or a failure view when it cannot. Text and PDF pages go into
 * a scrolling stack of blocks, which places them from exact or estimated heights and does the
 * costly work only for blocks in view. Other kinds become a single image or a few centred lines.
 * The stack runs in a fixed order: heights settle first, then blocks are made ready, released and
 * shown or hidden. Layout and scrolling both lead into that pass.
 */
#include "platform/quicklook/PreviewContent.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/media/VideoFrame.h"
#include "platform/quicklook/PdfPages.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ScrollView.h"

namespace ql {

namespace {

std::string extensionOf(const std::string& path) {
  // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension, while
  // "/a/c.tar.GZ" gives "gz".
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

constexpr double kMargin = 16;
constexpr double kPageGap = 8;
constexpr std::size_t kLinesPerBlock = 40;
constexpr std::size_t kBytesPerBlock = 2048;
const ui::Color kBackdrop = ui::Color::colorWithRed_green_blue_alpha(0.9, 0.9, 0.9, 1);

// Blocks one under another (pages, stretches of text) at the view's width.
// Only blocks inside the visible part are shown, and each is made ready
// (a page drawn) when it first comes into view.
class PreviewStackView : public ui::ScrollView {
 public:
  // In the width fields -1 means not done yet. Real block widths are at least 1, so -1 never
  // matches one.
  struct Block {
    std::shared_ptr<ui::View> view;
    // The block's height at a width; with an estimate, it is measured only
    // once it comes into view (measuring all of a long text would hold the
    // screen up).
    std::function<double(double width)> height;
    // When this is null, the block is measured as soon as the stack is placed, so height should
    // then be cheap.
    std::function<double(double width)> estimate;
    // Its making ready at a width, and what it holds for being shown, let
    // go once it is out of view.
    std::function<void(ui::View& view, double width)> prepare;
    // Optional, like prepare. Text blocks have neither, because their labels keep their text.
    std::function<void(ui::View& view)> release;
    double preparedWidth = -1;
    double measuredWidth = -1;
    double measuredHeight = 0;
    double estimatedWidth = -1;
    double estimatedHeight = 0;
  };

  explicit PreviewStackView(ui::Rect frame) : ScrollView(frame) {}

  void addBlock(Block block) {
    // Hidden until showVisible finds it in view. Resetting the laid out width makes the next
    // layout place the whole stack again, even if the width is the same.
    block.view->setHidden(true);
    addSubview(block.view);
    blocks_.push_back(std::move(block));
    laidOutWidth_ = -1;
    setNeedsLayout();
  }
  void setGap(double gap) { gap_ = gap; }
  void setInset(double inset) { inset_ = inset; }

  void layoutSubviews() override {
    ScrollView::layoutSubviews();
    // Only a change of width alters block heights. A change of height alone needs no new placing,
    // just another look at what is visible.
    if (bounds().width() != laidOutWidth_) {
      laidOutWidth_ = bounds().width();
      place();
    }
    showVisible();
  }
  void setContentOffset(ui::Point offset) override {
    ScrollView::setContentOffset(offset);
    // Scrolling has to do this itself, as blocks entering the view would otherwise stay hidden and
    // unprepared.
    showVisible();
  }

 private:
  // Kept at 1 or more, so a very narrow view cannot give blocks a zero or negative width.
  double blockWidth() const { return std::max(1.0, laidOutWidth_ - 2 * inset_); }

  void measure(Block& b) {
    // Storing the width with the height makes the measurement stale by itself once the stack's
    // width changes.
    b.measuredWidth = blockWidth();
    b.measuredHeight = std::max(1.0, b.height(b.measuredWidth));
  }

  void place() {
    const double w = blockWidth();
    double y = gap_;
    for (Block& b : blocks_) {
      // A height measured at this width wins over an estimate, and an estimate already made at
      // this width is reused, so placing again after a few measurements stays cheap.
      if (b.measuredWidth != w && !b.estimate) measure(b);
      if (b.measuredWidth != w && b.estimatedWidth != w) {
        b.estimatedWidth = w;
        b.estimatedHeight = std::max(1.0, b.estimate(w));
      }
      const double h = b.measuredWidth == w ? b.measuredHeight : b.estimatedHeight;
      b.view->setFrame(ui::RectMake(inset_, y, w, h));
      // With a gap of 8 and three blocks 100 high, the tops are at 8, 116 and 224, and the content
      // height is 332, which leaves a gap below the last block too.
      y += h + gap_;
    }
    setContentSize({laidOutWidth_, y});
  }

  bool inView(const Block& b) const {
    // The bounds' origin is the scroll offset, so frames and bounds compare directly. A block that
    // merely touches an edge is not in view.
    const ui::Rect f = b.view->frame(), visible = bounds();
    return f.maxY() > visible.minY() && f.minY() < visible.maxY();
  }

  void showVisible() {
    // Before the first layout there is no width to measure at, and the offset may already be set
    // by then.
    if (laidOutWidth_ < 0) return;
    // Blocks coming into view are measured; as heights change, what is in
    // view may change too (a few rounds settle it).
    for (int round = 0; round < 8; ++round) {
      bool changed = false;
      for (Block& b : blocks_) {
        if (b.measuredWidth == blockWidth() || !inView(b)) continue;
        measure(b);
        // A block whose measured height equals its placed height moves nothing, so it does not
        // cause another placing.
        changed = changed || b.measuredHeight != b.view->frame().height();
      }
      if (!changed) break;
      place();
      // Content that came out shorter than estimated keeps the view filled.
      const double bottom = std::max(0.0, contentSize().height - bounds().height());
      // The base class's setter is called on purpose: the override here would enter showVisible
      // again from inside its own loop.
      if (bounds().minY() > bottom) ScrollView::setContentOffset({bounds().minX(), bottom});
    }
    // This runs after the heights have settled, so that pages which were in view only because of
    // an estimate are not drawn for nothing.
    for (Block& b : blocks_) {
      const bool inside = inView(b);
      const double width = b.view->frame().width();
      if (inside && b.prepare && b.preparedWidth != width) {
        // Recorded whether or not prepare manages to make anything, so a page that cannot be drawn
        // is not tried again on every scroll step. A new width, or leaving and re-entering the
        // view, does try again.
        b.preparedWidth = width;
        b.prepare(*b.view, width);
      }
      if (!inside && b.release && b.preparedWidth >= 0) {
        b.release(*b.view);
        // Marks the block as not ready, so that it is prepared again when it comes back and is not
        // released twice.
        b.preparedWidth = -1;
      }
      b.view->setHidden(!inside);
    }
  }

  std::vector<Block> blocks_;
  double laidOutWidth_ = -1;
  double gap_ = kPageGap;
  double inset_ = 0;
};

// A PDF page: its picture, and its text for whoever reads the screen.
class PreviewPageView : public ui::ImageView {
 public:
  void setText(std::string text) { text_ = std::move(text); }
  std::vector<std::string> automationTexts() const override {
    // An empty answer also tells pdfContent that the page's text has not been read yet.
    if (text_.empty()) return {};
    return {text_};
  }

 private:
  std::string text_;
};

std::shared_ptr<ui::Label> centredLabel(const std::string& text, double size, bool bold = false) {
  auto label = ui::Label::create();
  label->setText(text);
  label->setFont(bold ? ui::Font::boldSystemFontOfSize(size) : ui::Font::systemFontOfSize(size));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setTextColor(ui::Color::blackColor());
  return label;
}

// Lines stacked in the middle of the view (names, kinds, sizes, a failure).
std::shared_ptr<ui::View> centredLines(ui::Rect frame, const std::vector<std::shared_ptr<ui::View>>& top,
                                       const std::vector<std::pair<std::string, double>>& lines) {
  auto view = ui::View::create(frame);
  view->setBackgroundColor(ui::Color::whiteColor());
  view->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  const double width = std::max(1.0, frame.width() - 2 * kMargin);
  // At its width before its lines go in: they keep theirs.
  auto column = ui::View::create(ui::RectMake(kMargin, 0, width, 0));
  column->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleTopMargin |
                              ui::AutoresizingMask::FlexibleBottomMargin);
  double y = 0;
  for (const auto& v : top) {
    // Centred by its own width: a view 100 wide in a column of 300 starts at 100. The flexible
    // side margins keep it centred when the column widens.
    v->setFrame(ui::RectMake((width - v->frame().width()) / 2, y, v->frame().width(), v->frame().height()));
    v->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin);
    column->addSubview(v);
    y += v->frame().height() + 12;
  }
  bool first = true;
  for (const auto& [text, size] : lines) {
    // Empty lines are skipped before the bold one is chosen, so with an empty title the next line
    // becomes the bold one. Callers rely on this to leave out an unknown length or kind.
    if (text.empty()) continue;
    auto label = centredLabel(text, size, first);
    first = false;
    // Rounded up so that a fractional height does not clip the last line of text.
    const double h = std::ceil(label->sizeThatFits({width, 0}).height);
    label->setFrame(ui::RectMake(0, y, width, h));
    label->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    column->addSubview(label);
    y += h + 6;
  }
  // The column's height is known only now. In a frame 400 high, lines totalling 100 start at 150;
  // a column taller than the frame starts at 0, so its beginning stays visible.
  column->setFrame(ui::RectMake(kMargin, std::max(0.0, (frame.height() - y) / 2), width, y));
  view->addSubview(column);
  return view;
}

std::string failureText() {
  auto bundle = ns::Bundle::mainBundle();
  // The key is itself the message, so it can be shown as it stands when there is no main bundle.
  const std::string key = "抱歉，该文件暂时无法预览";
  return bundle ? bundle->localizedStringForKey_value_table(key, key, "") : key;
}

std::shared_ptr<ui::View> failure(ui::Rect frame, const std::string& title) {
  return centredLines(frame, {}, {{title, 17}, {failureText(), 15}});
}

std::optional<std::string> readText(const std::string& path) {
  // One byte past the limit tells whether the text is cut there.
  auto read = ns::File::readOwnRange(path, 0, kPreviewTextLimit + 1);
  if (!read) return std::nullopt;
  ns::Data bytes = std::move(*read);
  // The limit is 1,048,576 bytes and one more is asked for, so getting 1,048,577 back means the
  // file goes on. The extra byte is then dropped.
  const bool cut = bytes.size() > kPreviewTextLimit;
  if (cut) bytes.resize(kPreviewTextLimit);
  auto starts = [&](std::initializer_list<unsigned char> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  // The two byte order marks of UTF-16. They are looked for first, as text without one is tried
  // only as UTF-8 and GB 18030.
  const bool utf16 = starts({0xFF, 0xFE}) || starts({0xFE, 0xFF});
  // A text cut at the limit may end inside a character: the cut is moved
  // back to a whole one.
  auto decode = [&](ns::Encoding encoding) -> std::optional<std::string> {
    // A character takes at most four bytes in these encodings, so dropping up to three reaches a
    // whole one. Text that was not cut gets a single try, since a bad ending there is a real
    // decoding failure.
    for (std::size_t drop = 0; drop < 4 && drop < bytes.size(); ++drop) {
      ns::Data part(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(drop));
      if (auto text = ns::decodeText(part, encoding)) return text;
      if (!cut) break;
    }
    return std::nullopt;
  };
  if (utf16) return decode(ns::Encoding::UTF16);
  // UTF-8 has to come before GB 18030: its byte patterns are strict, while many UTF-8 texts would
  // also decode as GB 18030, into the wrong characters.
  if (auto text = decode(ns::Encoding::UTF8)) return text;
  return decode(ns::Encoding::GB18030);
}

// About how high lines of text wrap at a width: ideographs are about as
// wide as the font is high, other characters a little over half of it.
double estimatedHeight(const std::string& text, double width, double lineHeight) {
  // With a line height of 20 an em counts as 15. At width 300, fifty ideographs run to 750 and
  // take 3 lines, so 60; fifty ASCII letters run to 412.5 and take 2 lines, so 40.
  const double em = lineHeight * 0.75;
  double lines = 0, run = 0;
  // Goes one step past the end, so that the last line is counted without a newline after it.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines += std::max(1.0, std::ceil(run / std::max(1.0, width)));
      run = 0;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    // Continuation bytes of UTF-8 add no width; only a character's first byte counts. First bytes
    // from 0xE0 up start characters of three or four bytes, which are taken as full width.
    if ((c & 0xC0) == 0x80) continue;
    run += c >= 0xE0 ? em : em * 0.55;
  }
  return lines * lineHeight + (text.empty() ? 18 : 0);
}

std::shared_ptr<ui::View> textContent(const std::string& path, const std::string& title, ui::Rect frame) {
  std::optional<std::string> text = readText(path);
  if (!text) return failure(frame, title);
  auto stack = std::make_shared<PreviewStackView>(frame);
  stack->setBackgroundColor(ui::Color::whiteColor());
  stack->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  stack->setInset(kMargin);
  stack->setGap(0);
  // Stretches of lines, so that the screen shows only what is in view.
  std::vector<std::string> lines = ns::componentsSeparatedByString(*text, "\n");
  // Files with CRLF line ends would otherwise keep a carriage return at the end of each line.
  for (auto& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  // A newline at the end of the file closes the last line and does not start another.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  // A line longer than a stretch is cut into stretches at whole characters.
  std::vector<std::string> blocks;
  std::string block;
  std::size_t inBlock = 0;
  // A moved-from string has no promised content, hence the explicit clear before the next stretch.
  auto close = [&] {
    blocks.push_back(std::move(block));
    block.clear();
    inBlock = 0;
  };
  for (const std::string& line : lines) {
    // A stretch ends at 40 lines, or earlier when the next line would take it past 2048 bytes. No
    // newline is kept between stretches: each is its own label, and the gap of 0 makes them read
    // as continuous text.
    if (inBlock == kLinesPerBlock || (inBlock > 0 && block.size() + line.size() > kBytesPerBlock)) close();
    if (inBlock > 0) block += "\n";
    std::size_t at = 0;
    // A line this long has already closed any stretch before it, so the pieces start from an empty
    // block. 5000 ASCII bytes give pieces of 2048, 2048 and 904.
    while (line.size() - at > kBytesPerBlock) {
      std::size_t cut = at + kBytesPerBlock;
      while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
      // The step back found no character start, so the cut returns to the full size. Without this
      // the piece would be empty and the loop would never advance.
      if (cut == at) cut = at + kBytesPerBlock;
      block += line.substr(at, cut - at);
      close();
      at = cut;
    }
    block += line.substr(at);
    // The rest of a long line counts as the first line of its stretch, and short lines after it
    // may join.
    ++inBlock;
  }
  if (inBlock > 0) close();
  for (const std::string& stretch : blocks) {
    auto label = ui::Label::create();
    label->setText(stretch);
    label->setFont(ui::Font::systemFontOfSize(15));
    label->setNumberOfLines(0);
    label->setTextColor(ui::Color::blackColor());
    std::weak_ptr<ui::Label> weak = label;
    // Taken once here, so that estimating does not have to ask the label or its font again.
    const double lineHeight = std::ceil(label->font()->lineHeight());
    stack->addBlock({label,
                     [weak](double width) {
                       auto l = weak.lock();
                       // The label is held weakly; should it be gone, 1 stands in as its height.
                       // An empty label gets 18 more, so that a blank stretch still takes up room.
                       return l ? std::ceil(l->sizeThatFits({width, 0}).height) + (l->text().empty() ? 18 : 0) : 1.0;
                     },
                     [stretch, lineHeight](double width) { return estimatedHeight(stretch, width, lineHeight); },
                     nullptr, nullptr});
  }
  return stack;
}

ui::ImagePtr pictureOfFile(const std::string& path) {
  if (auto image = ui::Image::imageWithContentsOfOwnFile(path, ns::File::kDocumentPictureLimit)) {
    // A decoded image without pixels counts as unread, and the media decoders get their turn.
    if (image->pixelWidth() > 0 && image->pixelHeight() > 0) return image;
  }
  // Kinds the image decoder does not read (GIF, BMP, TIFF, WebP): the first
  // picture the media decoders make of it.
  media::AnimatedFrames frames = media::animatedFramesAtPath(path, 1);
  return frames.frames.empty() ? nullptr : frames.frames.front();
}

std::shared_ptr<ui::View> pictureContent(const std::string& path, const std::string& title, ui::Rect frame) {
  ui::ImagePtr picture = pictureOfFile(path);
  if (!picture) return failure(frame, title);
  auto view = ui::ImageView::create(frame);
  view->setImage(picture);
  view->setContentMode(ui::ContentMode::ScaleAspectFit);
  view->setBackgroundColor(ui::Color::whiteColor());
  view->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  return view;
}

std::shared_ptr<ui::View> pdfContent(const std::string& path, const std::string& title, ui::Rect frame) {
  std::shared_ptr<PdfPages> pdf = PdfPages::open(path);
  if (!pdf) return failure(frame, title);
  auto stack = std::make_shared<PreviewStackView>(frame);
  stack->setBackgroundColor(kBackdrop);
  stack->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  stack->setInset(kPageGap);
  // The drawing closures share ownership of the PDF, so it stays open as long as the stack keeps
  // its blocks. Only sizes are read here, which gives exact heights without drawing: a 612 by 792
  // page at width 300 is about 388 high.
  for (int i = 0; i < pdf->count(); ++i) {
    const ui::Size size = pdf->pageSize(i);
    auto page = std::make_shared<PreviewPageView>();
    page->setBackgroundColor(ui::Color::whiteColor());
    // Drawn and read when it first comes into view.
    stack->addBlock({page, [size](double width) { return width * size.height / size.width; }, nullptr,
                     [pdf, i](ui::View& view, double width) {
                       // The cast holds because this closure is only ever given the block's own
                       // view, made above as a PreviewPageView.
                       auto& shown = static_cast<PreviewPageView&>(view);
                       shown.setImage(pdf->picture(i, width, ui::Screen::mainScreen().scale()));
                       // The text outlives the picture's release, so a page scrolled back into
                       // view is drawn again but its text is not read again, unless it was empty.
                       if (shown.automationTexts().empty()) shown.setText(pdf->text(i));
                     },
                     [](ui::View& view) { static_cast<PreviewPageView&>(view).setImage(nullptr); }});
  }
  return stack;
}

// "00:59", "59:59", "01:00:00".
std::string lengthText(double seconds) {
  // Rounded before it is split, so 59.6 seconds gives "01:00" and never "00:60". From 3600 on, the
  // hours are written too.
  const auto total = static_cast<long long>(std::llround(seconds));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%02lld:%02lld", total / 60, total % 60);
  return text;
}

std::shared_ptr<ui::View> mediaContent(const std::string& path, const std::string& title, ui::Rect frame,
                                       bool video) {
  const double seconds = media::durationOfMediaAtPath(path);
  ui::ImagePtr picture = video ? media::firstFrameOfVideoAtPath(path) : nullptr;
  // A negative length means it could not be found. A video may still show its first frame without
  // one; a sound has no picture here, so it fails.
  if (seconds < 0 && !picture) return failure(frame, title);
  std::vector<std::shared_ptr<ui::View>> top;
  if (picture) {
    const double width = std::max(1.0, frame.width() - 2 * kMargin);
    const double maxHeight = std::max(1.0, frame.height() * 0.6);
    const ui::Size size = picture->size();
    // The smaller factor keeps the whole picture inside: 1920 by 1080 into 300 by 360 gives
    // 0.15625, so 300 by 168.75. The 1e9 keeps the factor finite when both sides are 0, as
    // infinity times 0 would give NaN.
    const double fit = std::min({width / size.width, maxHeight / size.height, 1e9});
    auto image = ui::ImageView::create(ui::RectMake(0, 0, size.width * fit, size.height * fit));
    image->setImage(picture);
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    top.push_back(image);
  }
  return centredLines(frame, top, {{title, 17}, {seconds >= 0 ? lengthText(seconds) : std::string(), 15}});
}

std::shared_ptr<ui::View> otherContent(const std::string& path, const std::string& title, ui::Rect frame) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return failure(frame, title);
  // The extension in capitals serves as the kind, so "a.zip" shows "ZIP". Without an extension the
  // line is left out.
  std::string kind = extensionOf(path);
  for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return centredLines(frame, {}, {{title, 17}, {kind, 15}, {ns::formatByteCount(st.st_size), 15}});
}

}  // namespace

PreviewKind previewKindOfPath(const std::string& path) {
  static const std::set<std::string> text{"txt", "log", "md", "json", "xml", "csv", "html", "htm", "strings"};
  static const std::set<std::string> pictures{"jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp", "heic"};
  static const std::set<std::string> audio{"mp3", "m4a", "aac", "wav", "aif", "aiff", "flac",
                                           "ogg", "wma", "ape", "amr", "mid", "midi"};
  static const std::set<std::string> video{"mp4", "m4v", "mov", "3gp", "avi", "mkv", "wmv",
                                           "flv", "mpg", "mpeg", "rm", "rmvb", "ts", "webm"};
  // A name without an extension gives an empty string, which is in none of the sets and so ends up
  // as Other.
  const std::string e = extensionOf(path);
  if (text.count(e)) return PreviewKind::Text;
  if (pictures.count(e)) return PreviewKind::Picture;
  if (e == "pdf") return PreviewKind::PDF;
  if (audio.count(e)) return PreviewKind::Audio;
  if (video.count(e)) return PreviewKind::Video;
  return PreviewKind::Other;
}

std::shared_ptr<ui::View> makePreviewContent(const std::string& path, const std::string& title, ui::Rect frame) {
  struct stat st {};
  // Checked before a reader is chosen, so a folder, a pipe, a missing file or an empty path ends
  // in the failure view. stat follows links, so a link to a regular file passes.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return failure(frame, title);
  switch (previewKindOfPath(path)) {
    case PreviewKind::Text: return textContent(path, title, frame);
    case PreviewKind::Picture: return pictureContent(path, title, frame);
    case PreviewKind::PDF: return pdfContent(path, title, frame);
    case PreviewKind::Audio: return mediaContent(path, title, frame, false);
    case PreviewKind::Video: return mediaContent(path, title, frame, true);
    case PreviewKind::Other: return otherContent(path, title, frame);
  }
  // Reached only by a value outside the enumeration, as the switch returns for each named kind.
  return failure(frame, title);
}

}  // namespace ql
