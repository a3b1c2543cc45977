#include "platform/uikit/Render.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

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

ImagePtr renderScreen(const std::vector<std::shared_ptr<View>>& windows, Size screenSize, double scale) {
  if (screenSize.width <= 0 || screenSize.height <= 0) return nullptr;
  GraphicsContext context(screenSize, true, scale);
  context.setFillColor(Color::whiteColor());
  context.fillRect({{0, 0}, screenSize});
  for (const auto& window : windows) {
    if (window) renderViewInContext(*window, context);
  }
  return context.takeImage();
}

bool savePNG(const ImagePtr& image, const std::string& path) { return image && image->writePNGToFile(path); }

}  // namespace ui
