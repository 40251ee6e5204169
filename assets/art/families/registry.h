// The list of picture families the generator runs.
#pragma once

#include "toolkit/workshop.h"

#include <vector>

namespace art {

struct Family {
  const char* name;
  const char* what;
  void (*run)(Workshop&);
};

#define ART_FAMILY(name, what) void family_##name(Workshop&);
#include "families/families.def"
#undef ART_FAMILY

const std::vector<Family>& allFamilies();

}  // namespace art
