// How the process hands freed memory back to the system.
#pragma once

#include <cstddef>

namespace ns {

// From here on, every block of 128 KiB or more (decoded pictures, rendered
// screens, codec and transfer buffers) gets pages of its own that go back to
// the system when it is freed. By default the allocator raises that bound to
// the largest block freed so far, and later pictures then come from the shared
// heap, where a few small live objects keep the freed pages resident for the
// rest of the process. Call it once, early in main.
void returnLargeBlocksWhenFreed();

// Hands the free pages of the shared heap back to the system now: after a
// burst of short-lived small blocks (a large listing read into the tree),
// whose freed pages would otherwise stay resident between the live ones.
void returnFreedPages();

// Gives the pages wholly inside [from, from + length) back to the system at
// once; they read as zeros after. For a large buffer read once from front to
// back (an answer body as it is parsed), so that what was read stands no
// longer beside what it was read into. Nothing else may read those bytes.
void discardPages(const void* from, std::size_t length);

}  // namespace ns
