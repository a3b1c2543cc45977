// Makes the package's scan of the program's faces, once at build time, so
// that no launch scans them: the package folder's FaceCache, which the text
// engine reads where it lies.
#include <cstdio>
#include <string>

#include "platform/uikit/TextEngine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-face-cache PACKAGE-FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/" + ui::text::kPackageFaceCacheFolder;
  if (!ui::text::scanFacesInto(folder)) {
    // Text then draws with the machine's fonts, or scans into each home.
    std::fprintf(stderr, "make-face-cache: the faces could not be scanned; the package carries no scan of them\n");
  }
  return 0;
}
