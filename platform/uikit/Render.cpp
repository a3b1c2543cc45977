#include "platform/uikit/Render.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <vector>

#include "platform/foundation/File.h"

#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/ShapeLayer.h"
#include "platform/uikit/View.h"

namespace ui {

namespace {

void roundedRectPath(GraphicsContext& ctx, Rect r, double radius) {
  ctx.beginPath();
  ctx.addRoundedRect(r, radius);
}

// Draws `view` in its own coordinates (its bounds), then its subviews.
void drawTree(const View& view, GraphicsContext& ctx) {
  cairo_t* cr = ctx.cairo();
  const Layer& layer = view.layer();
  Rect bounds = view.bounds();
  double alpha = view.alpha();
  bool group = alpha < 1;
  if (group) cairo_push_group(cr);
  ctx.saveGState();
  if (layer.maskPath) {
    ctx.beginPath();
    ctx.addPath(*layer.maskPath);
    ctx.clip();
  }
  if (const auto& background = view.backgroundColor(); background && background->alpha() > 0) {
    ctx.setFillColor(*background);
    roundedRectPath(ctx, bounds, layer.cornerRadius);
    ctx.fillPath();
  }
  ctx.saveGState();
  if (layer.masksToBounds) {
    roundedRectPath(ctx, bounds, layer.cornerRadius);
    ctx.clip();
  }
  ctx.saveGState();
  view.drawContent(ctx);
  ctx.restoreGState();
  for (const auto& sublayer : layer.sublayers) {
    if (!sublayer) continue;
    ctx.saveGState();
    ctx.translateCTM(sublayer->frame().minX(), sublayer->frame().minY());
    sublayer->renderInContext(ctx);
    ctx.restoreGState();
  }
  // Siblings stack by their layers' z position, then in subview order.
  std::vector<const View*> order;
  for (const auto& sub : view.subviews()) {
    if (sub) order.push_back(sub.get());
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const View* a, const View* b) { return a->layer().zPosition < b->layer().zPosition; });
  for (const View* sub : order) renderViewInContext(*sub, ctx);
  ctx.restoreGState();
  if (layer.borderWidth > 0 && layer.borderColor.alpha() > 0) {
    // The border lies inside the bounds, over the subviews.
    double w = layer.borderWidth;
    Rect inner = bounds.insetBy(w / 2, w / 2);
    if (inner.size.width > 0 && inner.size.height > 0) {
      ctx.setStrokeColor(layer.borderColor);
      ctx.setLineWidth(w);
      ctx.setLineDash(0, {});
      roundedRectPath(ctx, inner, std::max(0.0, layer.cornerRadius - w / 2));
      ctx.strokePath();
    }
  }
  ctx.restoreGState();
  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
}

bool isShown(const View& view) { return !view.isHidden() && view.alpha() > 0; }

}  // namespace

void renderViewInContext(const View& view, GraphicsContext& context) {
  if (!isShown(view)) return;
  Rect bounds = view.bounds();
  // A running position animation moves the drawing, not the view.
  Point center = view.layer().presentationPosition();
  context.saveGState();
  // Own coordinates to the superview's: around the centre, by the transform.
  context.translateCTM(center.x, center.y);
  if (!view.transform().isIdentity()) context.concatCTM(view.transform());
  context.translateCTM(-bounds.midX(), -bounds.midY());
  drawTree(view, context);
  context.restoreGState();
}

void renderLayerInContext(const View& view, GraphicsContext& context) {
  if (!isShown(view)) return;
  Rect bounds = view.bounds();
  context.saveGState();
  context.translateCTM(-bounds.minX(), -bounds.minY());
  drawTree(view, context);
  context.restoreGState();
}

ImagePtr renderView(const View& view, double scale, bool opaque) {
  Size size = view.bounds().size;
  if (size.width <= 0 || size.height <= 0) return nullptr;
  GraphicsContext context(size, opaque, scale);
  renderLayerInContext(view, context);
  return context.takeImage();
}

namespace {

void drawScreen(const std::vector<std::shared_ptr<View>>& windows, Size screenSize, GraphicsContext& context) {
  context.setFillColor(Color::whiteColor());
  context.fillRect({{0, 0}, screenSize});
  for (const auto& window : windows) {
    if (window) renderViewInContext(*window, context);
  }
}

// A PNG of RGBA rows given a band at a time, into memory (a screen's PNG is
// small; its pixels are what is large). No objects with destructors live
// between setjmp and a longjmp here.
struct RowWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string* out = nullptr;
};

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void noFlush(png_structp) {}
void noWarning(png_structp, png_const_charp) {}

bool beginRows(RowWriter& w, int width, int height) {
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, noWarning);
  if (!w.png) return false;
  w.info = png_create_info_struct(w.png);
  if (!w.info) return false;
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, w.out, appendBytes, noFlush);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  return true;
}

bool writeRows(RowWriter& w, const std::uint8_t* rows, int count, std::size_t rowBytes) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  for (int i = 0; i < count; ++i) png_write_row(w.png, rows + static_cast<std::size_t>(i) * rowBytes);
  return true;
}

bool endRows(RowWriter& w) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_write_end(w.png, nullptr);
  return true;
}

void freeRows(RowWriter& w) {
  if (w.png) png_destroy_write_struct(&w.png, w.info ? &w.info : nullptr);
}

}  // namespace

ImagePtr renderScreen(const std::vector<std::shared_ptr<View>>& windows, Size screenSize, double scale) {
  if (screenSize.width <= 0 || screenSize.height <= 0) return nullptr;
  GraphicsContext context(screenSize, true, scale);
  drawScreen(windows, screenSize, context);
  return context.takeImage();
}

bool savePNG(const ImagePtr& image, const std::string& path) { return image && image->writePNGToFile(path); }

bool saveScreenPNG(const std::vector<std::shared_ptr<View>>& windows, Size screenSize, double scale,
                   const std::string& path) {
  if (screenSize.width <= 0 || screenSize.height <= 0) return false;
  // Bands a whole number of pixels high, so that their rows come out as the
  // whole screen's would.
  constexpr int kBandRows = 256;
  scale = GraphicsContext({0, 0}, true, scale).scale();
  const int width = static_cast<int>(std::ceil(screenSize.width * scale - 1e-9));
  const int height = static_cast<int>(std::ceil(screenSize.height * scale - 1e-9));
  std::string png;
  RowWriter writer;
  writer.out = &png;
  bool ok = beginRows(writer, width, height);
  const auto moment = GraphicsContext::newMoment();
  for (int top = 0; ok && top < height; top += kBandRows) {
    const int rows = std::min(kBandRows, height - top);
    GraphicsContext band({screenSize.width, rows / scale}, true, scale);
    band.shareMoment(moment);
    // Moved up in whole device pixels, after the scale: the same grid and
    // the same arithmetic as the whole screen's drawing.
    cairo_matrix_t m;
    cairo_get_matrix(band.cairo(), &m);
    m.y0 -= top;
    cairo_set_matrix(band.cairo(), &m);
    drawScreen(windows, screenSize, band);
    const ImagePtr image = band.takeImage();
    ok = image && image->pixelWidth() == width && image->pixelHeight() == rows &&
         writeRows(writer, image->pixels().data(), rows, static_cast<std::size_t>(width) * 4);
  }
  ok = ok && endRows(writer);
  freeRows(writer);
  // A picture for people to look at, made again at will: written whole, never
  // synced to the disk.
  return ok && ns::File::writeAtomically(path, std::string_view(png), nullptr, ns::File::Access::Kept,
                                         ns::File::Durability::Scratch);
}

}  // namespace ui
