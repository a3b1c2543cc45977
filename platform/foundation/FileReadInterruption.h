#pragma once

// Tests only: a writer changing a file under a read of it.
#include <functional>
#include <optional>
#include <string>

namespace ns {

// `midRead` runs once, on the reading thread, when a read of the file at
// `path` by File (whole, or a range of it) or by a transfer sending it has
// taken its first chunk and not the rest. Nothing: none.
void interruptFileReadForTesting(std::optional<std::string> path, std::function<void()> midRead = {});

// The readers': the first chunk of `path` is taken (the test's interruption
// of it runs, if there is one).
void fileReadTookFirstChunk(const std::string& path);

}  // namespace ns
