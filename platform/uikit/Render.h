// Rendering a view tree into an image people can look at.
//
// Each visible view (not hidden, alpha above 0) is drawn in order: its
// background colour (with corner radius), its own drawing
// (View::drawContent, in its own coordinates), its shape sublayers, its
// subviews (clipped to its bounds when clipsToBounds / masksToBounds), then
// its border; its alpha applies to the whole group.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/Image.h"

namespace ui {

class View;
class GraphicsContext;

// Draws `view` and its subviews into `context`, with `view` placed at its
// frame in the context's coordinates (the superview's space).
void renderViewInContext(const View& view, GraphicsContext& context);
// Draws only `view`'s layer tree in its own bounds' coordinates (the
// platform's layer renderInContext).
void renderLayerInContext(const View& view, GraphicsContext& context);

// The view (its bounds) as an image at `scale` (0: the screen's scale); an
// opaque one has black where nothing covers it.
ImagePtr renderView(const View& view, double scale = 0, bool opaque = false);
// Windows stacked in order on a screen-sized image, white underneath.
ImagePtr renderScreen(const std::vector<std::shared_ptr<View>>& windows, Size screenSize, double scale = 0);

// PNG of the image; false when it cannot be written.
bool savePNG(const ImagePtr& image, const std::string& path);
// PNG of renderScreen's picture, drawn and written a band of rows at a time:
// the whole picture (four megabytes at scale 2) is never held at once.
bool saveScreenPNG(const std::vector<std::shared_ptr<View>>& windows, Size screenSize, double scale,
                   const std::string& path);

}  // namespace ui
