#pragma once
// The day's maintenance made the plain way, as the reference the game's own is held to: every
// realm read, changed and stored on its own through the store's locked updates, erased through
// the store where it goes, and each siege's day counted by a locked update of its record.
#include "core/visit.h"

namespace vorth::test {

void maintenance_realm_by_realm(Visit& v);

}  // namespace vorth::test
