#include "relations/mailbox.h"

namespace vorth {

// FIXME: messages and proposals arrive with the mailbox feature; until then there is nothing to read.
void check_mailbox(Visit&) {}

}  // namespace vorth
