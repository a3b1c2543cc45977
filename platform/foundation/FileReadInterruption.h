#pragma once

// Tests only: a writer changing a file under a read of it.
#include <functional>
#include <optional>
#include <string>

namespace ns {

// `midRead` runs once, on the reading thread, when a read of the file at
// `path` by File (whole, or a range of it) has taken its first chunk and
// not the rest. Nothing: none.
void interruptFileReadForTesting(std::optional<std::string> path, std::function<void()> midRead = {});

}  // namespace ns
