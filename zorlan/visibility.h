// The two filters that decide which entries a run shows: visibility (the frequently-used
// view and the group code against the user group) and the conditions (the selection
// condition typed for the list screen, then the standing selection of the environment
// file while one was loaded).
#pragma once

namespace zorlan {

bool entry_visible(const char* entry);
bool entry_excluded(const char* entry);

// One record-shaped condition against an entry (the test entry_excluded makes twice).
bool condition_excludes(const char* condition, const char* entry);

}  // namespace zorlan
