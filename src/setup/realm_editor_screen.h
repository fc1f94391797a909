#pragma once
// The realm editor as the setup menu opens it: the realms in pages, and one realm as a form of its
// fields in pages, where the sysop changes a field or erases the realm. Every screen keeps to the
// first 23 rows, so it fits a console of 24 rows as well as one of 25.
namespace vorth {

class Clock;
class Door;
class GameDir;

void realm_editor(Door& door, const GameDir& dir, const Clock& clock);

}  // namespace vorth
