// Inside the UIKit stand-in only: the one Pango context all text is measured
// and drawn with. Pango's font map is not safe across threads, so every use
// holds textLock().
#pragma once

#include <mutex>

#include "platform/uikit/Font.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace ui::text {

std::recursive_mutex& textLock();
// Points are device units (72 dpi), no hinting, no rounding of positions.
PangoContext* context();
// A new description of the face for `font` (or the system font of 17 points
// when null); the caller frees it with pango_font_description_free.
PangoFontDescription* newDescription(const Font* font);
// The face files in use (empty when the machine's fonts had to serve).
const std::string& regularFaceFile();

}  // namespace ui::text
