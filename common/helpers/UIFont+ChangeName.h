// The application's own faces in place of the system font: every request
// for the system font (regular or bold) of a size gets the package's Source
// Han Sans CN face of that weight, or the platform's system font when the
// package does not hold it.
#pragma once

#include "platform/uikit/Font.h"

inline constexpr const char* kChangeNameRegularFontName = "SourceHanSansCN-Regular";
inline constexpr const char* kChangeNameBoldFontName = "SourceHanSansCN-Bold";

ui::FontPtr Corvane_ChangeNameFontOfSize(double size);
ui::FontPtr Corvane_ChangeNameBoldFontOfSize(double size);

// Exchanges the system-font requests for the two above, once per process
// (later calls do nothing). The program calls it before it builds any screen.
void installChangeNameFontSwap();
