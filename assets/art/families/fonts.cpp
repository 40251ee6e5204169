// The font files the game names, installed from the free TTF the generator is given.
#include "families/registry.h"
#include "toolkit/text.h"

namespace art {

void family_fonts(Workshop& ws) { ws.copyFile(Place::resources(), "minijianling.ttf", fontPath()); }

}  // namespace art
