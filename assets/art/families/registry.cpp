/*
 * Builds the family table once from families.def, keeping its order and each family's run
 * function.
 */
#include "families/registry.h"

namespace art {

const std::vector<Family>& allFamilies() {
  static const std::vector<Family> families = {
#define ART_FAMILY(name, what) {#name, what, &family_##name},
#include "families/families.def"
#undef ART_FAMILY
  };
  return families;
}

}  // namespace art
