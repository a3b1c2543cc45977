#include "tests/support/SearchSeeds.h"

namespace corvane::test {

void tagForSearchRoad(Organisation& org) {
  if (auto plan = org.entryAtNamePath("Alice/Documents/plan.docx")) org.setTags(plan->docid, {kSearchRoadTag});
}

}  // namespace corvane::test
