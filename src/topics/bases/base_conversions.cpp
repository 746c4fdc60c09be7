#include "topics/topics.h"

namespace kelvara {

// Not written yet: back to the main menu.
void BaseConversions() {}

}  // namespace kelvara
