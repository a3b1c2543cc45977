// Filling a looked-up text's own placeholders. A text is never used as a
// printf format: only "%@", the integer conversions ("%d", "%ld", "%lld",
// "%lu", "%u", "%i") and their positional forms ("%2$@") take an argument,
// "%%" is one "%", and anything else ("%#@", a lone "%") stays as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Arguments fill the placeholders in order (or by position); a placeholder
// without an argument is left as written, and extra arguments are dropped.
std::string fillTextPlaceholders(std::string_view text, const std::vector<std::string>& arguments);
