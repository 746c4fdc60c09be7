#include "topics/topics.h"

namespace kelvara {

// Not written yet: back to the main menu.
void CapacitiveReactance() {}

}  // namespace kelvara
