// What the main road's search finds by tag: a tag on one of alice's seeded
// files.
#pragma once

#include "tests/support/Organisation.h"

namespace corvane::test {

// The road's tag, and the file that carries it ("Alice/Documents/plan.docx").
inline constexpr const char* kSearchRoadTag = "计划";
void tagForSearchRoad(Organisation& org);

}  // namespace corvane::test
