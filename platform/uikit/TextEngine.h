// Inside the UIKit stand-in only: the one Pango context all text is measured
// and drawn with. Pango's font map is not safe across threads, so every use
// holds textLock().
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/uikit/Font.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _FcConfig FcConfig;

namespace ui::text {

std::recursive_mutex& textLock();
// A use of the text libraries: holds textLock(). Where the program ends on
// the libraries' fatal errors, a use that has not ended within the limit
// ends the program with that reason: once memory has run out, the font
// library can wait for ever for a font match that failed.
class TextUse {
 public:
  TextUse();
  ~TextUse();
  TextUse(const TextUse&) = delete;
  TextUse& operator=(const TextUse&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> lock_;
  bool outermost_;
};
// The longest a use may take before the program is ended (real seconds).
void setLongestTextUseForTesting(double seconds);
// Points are device units (72 dpi), no hinting, no rounding of positions.
PangoContext* context();
// A new description of the face for `font` (or the system font of 17 points
// when null); the caller frees it with pango_font_description_free.
PangoFontDescription* newDescription(const Font* font);
// The face files in use (empty when the machine's fonts had to serve).
const std::string& regularFaceFile();
const std::string& boldFaceFile();

// A configuration that knows only these face files. With cache folders the
// scan of their folders is read from any that holds a valid one, else made
// and kept in the first for later processes; without any, or when the
// folders cannot be set up that way, the files are parsed.
std::shared_ptr<FcConfig> newFaceConfig(const std::vector<std::string>& files,
                                        const std::vector<std::string>& cacheFolders);
// The face files the program draws with, regular then bold (empty when they
// are not installed).
std::vector<std::string> faceFiles();
// Where in the package the build keeps the faces' scan (read, never written).
inline constexpr const char* kPackageFaceCacheFolder = "FaceCache";
// Scans the face files into `folder`, as the build does for the package:
// whether every face came through.
bool scanFacesInto(const std::string& folder);
// The configuration's faces (null: the process's current one) as fontconfig
// names them, sorted.
std::vector<std::string> faceDescriptions(FcConfig* config);

}  // namespace ui::text
