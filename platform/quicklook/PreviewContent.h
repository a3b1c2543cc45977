// What the previewer shows of one file, by its kind: text (UTF-8, GB 18030
// or UTF-16 with its mark), a picture, PDF pages one under another, the
// first picture and the length of a sound or video, and for any other kind
// the file's name, kind and size. A file that cannot be read shows a clear
// failure.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/View.h"

namespace ql {

enum class PreviewKind { Text, Picture, PDF, Audio, Video, Other };
// By the name's extension, in any letter case.
PreviewKind previewKindOfPath(const std::string& path);

// The view for the file at `path` (its name `title` as shown), filling
// `frame`; it grows with its superview.
std::shared_ptr<ui::View> makePreviewContent(const std::string& path, const std::string& title, ui::Rect frame);

// Text files longer than this show their beginning only.
inline constexpr std::size_t kPreviewTextLimit = 1 << 20;

}  // namespace ql
