/*
 * Turns attributed text and a style into a measured Pango layout that can be drawn. Formatting and
 * control characters are first made visible; then Impl::build lays the text out, compares its
 * lines with the allowed count and height, and cuts and lays out again what does not fit.
 * Attribute runs count UTF-16 units while Pango counts bytes, so the offset helpers stand between
 * the two. The text lock is taken by build, drawInRect and Impl's destructor; the layout helpers
 * rely on their caller holding it.
 */
#include "platform/uikit/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/TextEngine.h"

namespace ui {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

// --- UTF-8 / UTF-16 offsets -------------------------------------------------

std::size_t sequenceLength(unsigned char lead) {
  // The high bits of the lead byte give the length: E2 shifted right by 4 is E, so the sequence
  // has 3 bytes.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // stray byte: one unit, as a replacement character would be
}

std::size_t utf16Length(const std::string& s) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    // A sequence cut off by the end of the string counts only the bytes that are there, so the
    // index cannot pass the end.
    std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
    // A four-byte character lies above U+FFFF and takes a surrogate pair: "a" followed by U+1F600
    // is 5 bytes and 3 units.
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

// The byte offset of a UTF-16 index; an index inside a surrogate pair goes
// to the start of its character.
std::size_t byteOffsetOfUnit(const std::string& s, std::size_t unit) {
  std::size_t units = 0, i = 0;
  while (i < s.size()) {
    std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
    std::size_t w = n == 4 ? 2 : 1;
    // The character that would pass the wanted unit holds it. In "a" followed by U+1F600, units 1
    // and 2 both give byte 1, and unit 3 gives byte 5, the end.
    if (units + w > unit) return i;
    units += w;
    i += n;
  }
  return s.size();
}

std::size_t unitOfByteOffset(const std::string& s, std::size_t byte) {
  return utf16Length(s.substr(0, std::min(byte, s.size())));
}

bool fontsEqual(const FontPtr& a, const FontPtr& b) {
  // Two missing fonts are equal; a missing one differs from any font. Others compare by value, so
  // runs with equal fonts in separate objects can still merge.
  if (!a || !b) return !a && !b;
  return *a == *b;
}

// Pango's colour channels run from 0 to 65535: 0.5 becomes 32768, and values outside 0 to 1 are
// cut to the ends.
guint16 channel16(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

}  // namespace

// --- AttributedString -------------------------------------------------------

bool TextAttributes::operator==(const TextAttributes& o) const {
  return fontsEqual(font, o.font) && foregroundColor == o.foregroundColor && backgroundColor == o.backgroundColor &&
         link == o.link && underline == o.underline;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes) : text_(std::move(text)) {
  length_ = utf16Length(text_);
  // Runs lie in order and without gaps from 0 to length_, and none is empty, so an empty text has
  // no run and its attributes are dropped.
  if (length_ > 0) runs_.push_back({0, length_, std::move(attributes)});
}

TextAttributes AttributedString::attributesAtIndex(std::size_t index) const {
  for (const auto& run : runs_) {
    // With ordered, gapless runs the first one that ends past the index holds it. An index at or
    // past the end falls through to the last run's attributes.
    if (index < run.location + run.length) return run.attributes;
  }
  return runs_.empty() ? TextAttributes{} : runs_.back().attributes;
}

namespace {

// Splits the runs so that a run boundary falls at `at`.
void splitRunsAt(std::vector<AttributedString::Run>& runs, std::size_t at) {
  for (std::size_t i = 0; i < runs.size(); ++i) {
    auto& run = runs[i];
    // Strict on both sides: where a boundary already exists nothing is split and no empty run
    // arises. A run {0, 10} split at 4 becomes {0, 4} and {4, 6}.
    if (at > run.location && at < run.location + run.length) {
      AttributedString::Run tail{at, run.location + run.length - at, run.attributes};
      run.length = at - run.location;
      // The insertion may move the vector's storage and leave `run` dangling, so the function
      // returns straight after it.
      runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return;
    }
  }
}

}  // namespace

// Isolates the range by splitting the runs at its two ends, applies the change to the runs that
// start inside it, then merges neighbours that have become equal.
template <typename Change>
void AttributedString::changeRange(std::size_t location, std::size_t length, Change&& change) {
  if (location >= length_) return;
  // The length is capped before the addition, so a huge length meaning "to the end" cannot
  // overflow: 10 units from location 4 give min(10, 14) = 10.
  std::size_t end = std::min(length_, location + std::min(length, length_));
  splitRunsAt(runs_, location);
  splitRunsAt(runs_, end);
  for (auto& run : runs_) {
    if (run.location >= location && run.location < end) change(run.attributes);
  }
  normalize();
}

void AttributedString::addAttributes_range(const TextAttributes& attributes, std::size_t location,
                                           std::size_t length) {
  // Only what is set in `attributes` is laid over the run, so this cannot take an attribute away
  // or end an underline; setAttributes_range can, as it replaces them all.
  changeRange(location, length, [&](TextAttributes& a) {
    if (attributes.font) a.font = attributes.font;
    if (attributes.foregroundColor) a.foregroundColor = attributes.foregroundColor;
    if (attributes.backgroundColor) a.backgroundColor = attributes.backgroundColor;
    if (!attributes.link.empty()) a.link = attributes.link;
    if (attributes.underline) a.underline = true;
  });
}

void AttributedString::setAttributes_range(const TextAttributes& attributes, std::size_t location,
                                           std::size_t length) {
  changeRange(location, length, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::appendAttributedString(const AttributedString& other) {
  for (auto run : other.runs_) {
    // Shifted by the length before the append, so length_ may grow only after this loop.
    run.location += length_;
    runs_.push_back(std::move(run));
  }
  text_ += other.text_;
  length_ += other.length_;
  normalize();
}

void AttributedString::appendString(const std::string& text, const TextAttributes& attributes) {
  appendAttributedString(AttributedString(text, attributes));
}

AttributedString AttributedString::attributedSubstringFromRange(std::size_t location, std::size_t length) const {
  AttributedString out;
  if (location >= length_) return out;
  std::size_t end = std::min(length_, location + std::min(length, length_));
  // An end inside a surrogate pair moves back to its character's start, so length and start are
  // worked out again from the bytes. In "a", U+1F600, "b", a slice from unit 2 starts at byte 1,
  // and `start` is 1, not 2.
  std::size_t b0 = byteOffsetOfUnit(text_, location), b1 = byteOffsetOfUnit(text_, end);
  out.text_ = text_.substr(b0, b1 - b0);
  out.length_ = utf16Length(out.text_);
  std::size_t start = unitOfByteOffset(text_, b0);
  for (const auto& run : runs_) {
    // The part of the run inside the slice, moved so that the slice begins at 0; a run wholly
    // outside gives r1 <= r0 and is left out.
    std::size_t r0 = std::max(run.location, start), r1 = std::min(run.location + run.length, start + out.length_);
    if (r1 > r0) out.runs_.push_back({r0 - start, r1 - r0, run.attributes});
  }
  out.normalize();
  return out;
}

void AttributedString::normalize() {
  std::vector<Run> merged;
  for (auto& run : runs_) {
    if (run.length == 0) continue;
    // Runs merge only when they touch and look the same: {0, 4} and {4, 6} with equal attributes
    // become {0, 10}.
    if (!merged.empty() && merged.back().attributes == run.attributes &&
        merged.back().location + merged.back().length == run.location) {
      merged.back().length += run.length;
    } else {
      merged.push_back(std::move(run));
    }
  }
  runs_ = std::move(merged);
}

// --- Layout -----------------------------------------------------------------

namespace {

// A Pango layout of `text` in the base font; wrapWidth <= 0: no wrapping.
// Callers hold the text lock.
PangoLayout* makeLayout(const AttributedString& text, const Font& base, const TextStyle& style, double wrapWidth) {
  // The caller owns the result and releases it with g_object_unref.
  PangoLayout* layout = pango_layout_new(text::context());
  const std::string& s = text.string();
  pango_layout_set_text(layout, s.data(), static_cast<int>(s.size()));
  PangoFontDescription* desc = text::newDescription(&base);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  PangoAttrList* attrs = pango_attr_list_new();
  // A word broken for lack of room is cut, not hyphenated.
  pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
  for (const auto& run : text.runs()) {
    guint b0 = static_cast<guint>(byteOffsetOfUnit(s, run.location));
    guint b1 = static_cast<guint>(byteOffsetOfUnit(s, run.location + run.length));
    auto add = [&](PangoAttribute* a) {
      // A new Pango attribute covers the whole text, so its byte range must be set before it goes
      // in. The list then owns it.
      a->start_index = b0;
      a->end_index = b1;
      pango_attr_list_insert(attrs, a);
    };
    const auto& a = run.attributes;
    if (a.font) {
      PangoFontDescription* d = text::newDescription(a.font.get());
      add(pango_attr_font_desc_new(d));
      // The attribute made its own copy of the description, so this one is still ours to free.
      pango_font_description_free(d);
    }
    if (a.foregroundColor) {
      const Color& c = *a.foregroundColor;
      add(pango_attr_foreground_new(channel16(c.red()), channel16(c.green()), channel16(c.blue())));
      // Pango reads alpha 0 as "not set", which would draw a clear colour opaque; 1 in 65535 is
      // the nearest to clear that it accepts.
      add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(c.alpha()))));
    }
    if (a.backgroundColor) {
      const Color& c = *a.backgroundColor;
      add(pango_attr_background_new(channel16(c.red()), channel16(c.green()), channel16(c.blue())));
      add(pango_attr_background_alpha_new(std::max<guint16>(1, channel16(c.alpha()))));
    }
    if (a.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  }
  pango_layout_set_attributes(layout, attrs);
  // The layout holds its own reference to the list.
  pango_attr_list_unref(attrs);
  // Without a width Pango breaks lines only where the text itself does. The tiny amount taken off
  // before rounding up keeps floating-point noise from adding a whole Pango unit.
  if (wrapWidth > 0) {
    // Rounded up: a text laid out in exactly its own measured width stays on one line.
    pango_layout_set_width(layout, static_cast<int>(std::ceil(wrapWidth * PANGO_SCALE - 1e-6)));
    // The second mode breaks between words, and inside a word only when the word does not fit on a
    // line of its own.
    pango_layout_set_wrap(layout,
                          style.lineBreakMode == LineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  }
  // Pango measures in 1/1024 of a point: a spacing of 2 becomes 2048, and a negative one counts as
  // 0.
  pango_layout_set_spacing(layout, static_cast<int>(std::lround(std::max(0.0, style.lineSpacing) * PANGO_SCALE)));
  return layout;
}

// One laid-out line: start and length are bytes in the layout's text, width and bottom are in
// points, and bottom is measured from the top of the layout.
struct LineInfo {
  int start = 0, length = 0;
  bool paragraphStart = false;
  double width = 0;  // without the spaces a soft break leaves at its end
  double bottom = 0;
};

std::vector<LineInfo> linesOf(PangoLayout* layout) {
  std::vector<LineInfo> out;
  const char* text = pango_layout_get_text(layout);
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    LineInfo info;
    info.start = line->start_index;
    info.length = line->length;
    info.paragraphStart = line->is_paragraph_start;
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    info.width = logical.width / double(PANGO_SCALE);
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    info.bottom = y1 / double(PANGO_SCALE);
    out.push_back(info);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  // A soft break leaves its spaces at the end of the line; they take no room.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    // When the next line opens a paragraph, this one ended at a written line break and its spaces
    // keep their width. The last line has no break after it and is not looked at.
    if (out[i + 1].paragraphStart) continue;
    int end = out[i].start + out[i].length;
    int trimmed = end;
    while (trimmed > out[i].start && (text[trimmed - 1] == ' ' || text[trimmed - 1] == '\t')) --trimmed;
    if (trimmed != end) {
      PangoLayoutLine* line = pango_layout_get_line_readonly(layout, static_cast<int>(i));
      int x = 0;
      pango_layout_line_index_to_x(line, trimmed, FALSE, &x);
      out[i].width = std::max(0.0, x / double(PANGO_SCALE));
    }
  }
  return out;
}

double singleLineWidth(const AttributedString& text, const Font& base, const TextStyle& style) {
  // No wrapping here, so the result is the full width to compare with a limit.
  PangoLayout* layout = makeLayout(text, base, style, 0);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width / double(PANGO_SCALE);
}

// Byte offsets of the grapheme boundaries of `s`, 0 and s.size() included.
std::vector<std::size_t> graphemeBoundaries(const std::string& s) {
  std::vector<std::size_t> out{0};
  if (s.empty()) return out;
  glong chars = g_utf8_strlen(s.data(), static_cast<gssize>(s.size()));
  // Pango describes the positions between characters, which are one more than the characters.
  std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(chars) + 1);
  pango_get_log_attrs(s.data(), static_cast<int>(s.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
                      static_cast<int>(attrs.size()));
  const char* p = s.data();
  for (glong i = 1; i <= chars; ++i) {
    p = g_utf8_next_char(p);
    // The end of the last character is added whatever Pango says of it, so the list always closes
    // with s.size().
    if (attrs[static_cast<std::size_t>(i)].is_cursor_position || i == chars) {
      out.push_back(static_cast<std::size_t>(p - s.data()));
    }
  }
  return out;
}

bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

AttributedString sliceBytes(const AttributedString& text, std::size_t b0, std::size_t b1) {
  const std::string& s = text.string();
  // Goes by way of UTF-16 units, because that is how the substring method and its runs count.
  std::size_t u0 = unitOfByteOffset(s, b0), u1 = unitOfByteOffset(s, b1);
  return text.attributedSubstringFromRange(u0, u1 - u0);
}

// Text pieces with an ellipsis: prefix bytes [0, a) and suffix bytes [b, end).
AttributedString withEllipsis(const AttributedString& text, std::size_t a, std::size_t b) {
  // Blanks beside the cut are dropped first: "one two" cut after "one " gives "one" with the
  // ellipsis right behind it.
  const std::string& s = text.string();
  while (a > 0 && isBlankByte(s[a - 1])) --a;
  while (b < s.size() && isBlankByte(s[b])) ++b;
  std::size_t at = a > 0 ? a - 1 : b;  // the ellipsis looks like its neighbour
  TextAttributes ellipsisAttributes = text.attributesAtIndex(unitOfByteOffset(s, std::min(at, s.size())));
  AttributedString out = sliceBytes(text, 0, a);
  out.appendString(kEllipsis, ellipsisAttributes);
  out.appendAttributedString(sliceBytes(text, b, s.size()));
  return out;
}

// Shortens `text` to one line of at most `width` with an ellipsis where the
// mode puts it. The ellipsis is shown even when nothing else fits.
AttributedString truncateLine(const AttributedString& text, double width, LineBreakMode mode, const Font& base,
                              const TextStyle& style) {
  const std::string& s = text.string();
  AttributedString candidate = text;
  if (mode == LineBreakMode::ByTruncatingTail) {
    // Tail mode shows one paragraph: what follows its line break is dropped here, and the ellipsis
    // added at the end stands for it.
    std::size_t cut = s.find_first_of("\r\n");
    if (cut != std::string::npos) candidate = sliceBytes(text, 0, cut);
  } else {
    std::string flat = s;
    // One byte replaces one byte, so offsets stay the same and the runs can be put back at their
    // old places below.
    std::replace_if(flat.begin(), flat.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    candidate = AttributedString(flat);
    for (const auto& run : text.runs()) candidate.setAttributes_range(run.attributes, run.location, run.length);
  }
  // Without a width limit only the text after a line break was hidden.
  if (!std::isfinite(width) && mode != LineBreakMode::ByTruncatingTail) return candidate;
  // Cuts are chosen from these boundaries alone, so no character is split. n is the number of
  // graphemes.
  std::vector<std::size_t> bounds = graphemeBoundaries(candidate.string());
  std::size_t n = bounds.size() - 1;
  auto build = [&](std::size_t kept) {
    switch (mode) {
      case LineBreakMode::ByTruncatingHead:
        return withEllipsis(candidate, 0, bounds[n - kept]);
      case LineBreakMode::ByTruncatingMiddle:
        // An odd count gives the extra grapheme to the front: of 10 with 5 kept, the first 3 and
        // the last 2 stay.
        return withEllipsis(candidate, bounds[(kept + 1) / 2], bounds[n - kept / 2]);
      default:
        return withEllipsis(candidate, bounds[kept], candidate.string().size());
    }
  };
  // Width grows with the graphemes kept: the most that fit.
  std::size_t lo = 0, hi = n;
  // Tail mode with no limit keeps the whole first paragraph and only adds the ellipsis.
  if (!std::isfinite(width)) lo = n;
  while (lo < hi) {
    // Rounded up so that `lo = mid` makes progress: with lo 4 and hi 5, rounding down would try 4
    // for ever. Each try makes a layout, so halving keeps long texts affordable. If nothing fits,
    // lo ends at 0 and the ellipsis stands alone.
    std::size_t mid = (lo + hi + 1) / 2;
    if (singleLineWidth(build(mid), base, style) <= width + 1e-6) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return build(lo);
}

bool isTruncatingMode(LineBreakMode mode) {
  return mode == LineBreakMode::ByTruncatingHead || mode == LineBreakMode::ByTruncatingMiddle ||
         mode == LineBreakMode::ByTruncatingTail;
}

}  // namespace

// The finished result of one layout. The byte offsets in `lines` refer to shownText, not to the
// source. `truncated` means that some text is cut or clipped; `clippedWide` means that the layout
// still holds a line wider than the box, which drawing must clip.
struct TextLayout::Impl {
  AttributedString shown;
  std::string shownText;
  TextStyle style;
  FontPtr font;
  Size box;
  double wrapWidth = 0;
  PangoLayout* layout = nullptr;
  std::vector<LineInfo> lines;
  bool truncated = false;
  bool clippedWide = false;
  Size bounding;

  ~Impl() {
    if (layout) {
      // Releasing the layout is a use of Pango too, so it takes the lock, on whichever thread the
      // object ends.
      text::TextUse use;
      g_object_unref(layout);
    }
  }

  void build(const AttributedString& source) {
    text::TextUse use;
    font = style.font ? style.font : Font::systemFontOfSize(17);
    bool finiteWidth = std::isfinite(box.width) && box.width > 0;
    // One line that truncates or clips is set unwrapped; the wrapping modes
    // show the first wrapped line.
    bool wrappingMode = style.lineBreakMode == LineBreakMode::ByWordWrapping ||
                        style.lineBreakMode == LineBreakMode::ByCharWrapping;
    // For a box 100 wide: one line with tail truncation gives 0, two lines give 100, and one line
    // with word wrapping gives 100.
    wrapWidth = finiteWidth && (style.numberOfLines != 1 || wrappingMode) ? box.width : 0;
    shown = source;
    layout = makeLayout(shown, *font, style, wrapWidth);
    // An empty text keeps its layout but has no lines, and its bounding size stays at the default.
    if (source.length() == 0) {
      shownText.clear();
      return;
    }
    lines = linesOf(layout);
    std::size_t limit = style.numberOfLines > 0 ? static_cast<std::size_t>(style.numberOfLines) : SIZE_MAX;
    if (std::isfinite(box.height)) {
      std::size_t fitting = 0;
      while (fitting < lines.size() && lines[fitting].bottom <= box.height + 1e-6) ++fitting;
      // At least one line stays, even in a box too low for it. Three lines ending at 20, 40 and 60
      // in a box 45 high leave 2.
      limit = std::min(limit, std::max<std::size_t>(1, fitting));
    }
    const std::string& s = source.string();
    double lineLimit = finiteWidth ? box.width : kTextUnlimited;
    // Line breaks at the very end hide nothing a reader would miss.
    std::size_t contentLines = lines.size();
    while (contentLines > 1 && lines[contentLines - 1].length == 0) --contentLines;
    bool reset = false;
    // Only empty lines at the end are too many: "a" and a line break with a limit of 1 shows "a"
    // and does not count as truncated.
    if (lines.size() > limit && contentLines <= limit) {
      const LineInfo& last = lines[limit - 1];
      shown = sliceBytes(source, 0, static_cast<std::size_t>(last.start + last.length));
      reset = true;
    } else if (lines.size() > limit) {
      truncated = true;
      const LineInfo& last = lines[limit - 1];
      if (isTruncatingMode(style.lineBreakMode)) {
        // Everything from the last allowed line on is taken as one piece and shortened to a single
        // line, so head and middle modes can still show the very end of the text. The lines before
        // it are kept as they are.
        AttributedString rest = sliceBytes(source, static_cast<std::size_t>(last.start), s.size());
        shown = sliceBytes(source, 0, static_cast<std::size_t>(last.start));
        shown.appendAttributedString(truncateLine(rest, lineLimit, style.lineBreakMode, *font, style));
      } else {
        // Wrapping and clipping modes simply stop at the end of the last allowed line, with no
        // ellipsis.
        shown = sliceBytes(source, 0, static_cast<std::size_t>(last.start + last.length));
      }
    } else if (wrapWidth == 0 && finiteWidth && lines.size() == 1 && lines[0].width > box.width + 1e-6) {
      truncated = true;
      if (isTruncatingMode(style.lineBreakMode)) {
        shown = truncateLine(source, box.width, style.lineBreakMode, *font, style);
      } else {
        // The text is kept whole; drawInRect clips it, and the reported width is held to the box
        // below.
        clippedWide = true;
      }
    }
    if (truncated || reset) {
      // The old layout is released before its pointer is replaced, and the lines are read again so
      // that their offsets match the shortened text.
      g_object_unref(layout);
      layout = makeLayout(shown, *font, style, wrapWidth);
      lines = linesOf(layout);
    }
    shownText = shown.string();
    double width = 0;
    // Taken from the trimmed line widths, so spaces left at a soft break do not widen the result.
    // The height comes from Pango's own extents.
    for (const auto& line : lines) width = std::max(width, line.width);
    if (clippedWide) width = std::min(width, box.width);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    bounding = {width, logical.height / double(PANGO_SCALE)};
  }
};

TextLayout::TextLayout(const std::string& text, const TextStyle& style, Size box)
    : TextLayout(AttributedString(text), style, box) {}

namespace {

// Explicit directional formatting is shown, never obeyed: a text cannot turn
// what follows it around ("invoice", U+202E, "txt.exe" would read as
// "invoiceexe.txt"). Control characters are shown too: a name holding NUL
// is not drawn cut short. Each run keeps its attributes.
AttributedString showingFormatting(const AttributedString& text) {
  // Every such character is a byte below 20 (not tab or a line break), 7F,
  // or begins with C2 or E2.
  const std::string& plain = text.string();
  // A cheap look at the bytes that spares most plain text the rewriting below.
  const bool mayHold = std::any_of(plain.begin(), plain.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F || b == 0xC2 || b == 0xE2;
  });
  // C2 and E2 also begin ordinary characters, such as the ellipsis E2 80 A6, so the size after
  // rewriting decides whether anything was replaced.
  if (!mayHold || ns::showingFormattingAndControls(plain).size() == plain.size()) return text;
  AttributedString out;
  // Done run by run because a replacement changes the length: appending places each run after the
  // text already written.
  for (const auto& run : text.runs())
    out.appendString(
        ns::showingFormattingAndControls(text.attributedSubstringFromRange(run.location, run.length).string()),
        run.attributes);
  return out;
}

}  // namespace

TextLayout::TextLayout(const AttributedString& text, const TextStyle& style, Size box) : impl_(new Impl) {
  // Style and box must be in place first, since build reads both.
  impl_->style = style;
  impl_->box = box;
  impl_->build(showingFormatting(text));
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

Size TextLayout::boundingSize() const { return impl_->bounding; }
int TextLayout::lineCount() const { return static_cast<int>(impl_->shownText.empty() ? 0 : impl_->lines.size()); }
const std::string& TextLayout::displayedText() const { return impl_->shownText; }
bool TextLayout::isTruncated() const { return impl_->truncated; }

std::vector<std::string> TextLayout::lines() const {
  std::vector<std::string> out;
  if (impl_->shownText.empty()) return out;
  for (const auto& line : impl_->lines) {
    // These offsets fit shownText because build reads the lines again whenever it shortens the
    // text.
    out.push_back(impl_->shownText.substr(static_cast<std::size_t>(line.start), static_cast<std::size_t>(line.length)));
  }
  return out;
}

void TextLayout::drawInRect(GraphicsContext& context, Rect rect, Color color) const {
  if (impl_->shownText.empty()) return;
  text::TextUse use;
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  // A clipped line was laid out at its full width, so without this it would run on past the
  // rectangle.
  if (impl_->clippedWide || impl_->style.lineBreakMode == LineBreakMode::ByClipping) {
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
  }
  double alpha = context.alpha();
  // Text and run backgrounds are drawn together into a group and faded once at the end; fading
  // each by itself would let overlapping parts show through one another.
  if (alpha < 1) cairo_push_group(cr);
  // Serves the runs that have no foreground colour of their own.
  cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
  PangoLayout* layout = impl_->layout;
  double dx = 0;
  // The share of the spare room that goes to the left of an unwrapped line; natural and justified
  // text keep 0.
  double factor = 0;
  switch (impl_->style.alignment) {
    case TextAlignment::Center: factor = 0.5; break;
    case TextAlignment::Right: factor = 1; break;
    default: break;
  }
  if (impl_->wrapWidth > 0) {
    // Lines align within the wrapping width, which is the rect's.
    pango_layout_set_alignment(layout, factor == 0.5 ? PANGO_ALIGN_CENTER : factor == 1 ? PANGO_ALIGN_RIGHT
                                                                                         : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, impl_->style.alignment == TextAlignment::Justified);
  } else if (std::isfinite(rect.size.width)) {
    // An unwrapped layout has no width for Pango to align in, so it is shifted by hand: 60 wide in
    // a rectangle of 100, centred, starts at 20. A line wider than the rectangle starts at its
    // left edge.
    dx = std::max(0.0, rect.size.width - impl_->bounding.width) * factor;
  }
  cairo_move_to(cr, rect.origin.x + dx, rect.origin.y);
  pango_cairo_show_layout(cr, layout);
  // The layout outlives this call, so alignment and justification go back to what they were when
  // it was measured.
  pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
  pango_layout_set_justify(layout, FALSE);
  if (alpha < 1) {
    // Popping makes the group the current source; the cairo_restore below brings the caller's
    // source back.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

Size boundingRectWithSize(const std::string& text, Size size, const TextStyle& style) {
  // The layout lives only for this measurement; a caller that also draws can keep a TextLayout and
  // lay out once.
  return TextLayout(text, style, size).boundingSize();
}

Size boundingRectWithSize(const AttributedString& text, Size size, const TextStyle& style) {
  return TextLayout(text, style, size).boundingSize();
}

Size sizeWithFont(const std::string& text, const FontPtr& font) {
  TextStyle style;
  style.font = font;
  return TextLayout(text, style).boundingSize();
}

}  // namespace ui
