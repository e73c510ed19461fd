// Which entries of the book get a card or a label, and in what order.  Only entries that
// zorlan would show to the run are ever taken: the open ones, and those of the group that
// the password in ZORLAN_PASSWORD unlocks.  Of those, the selection takes the entries of
// one group code, the marked or the unmarked ones, those whose name begins with a prefix,
// or those a list names (one name a line, Shift-JIS, as the book spells it); any of these
// together.  The order is by postal code (entries without one last, then by name), by
// name (the book's key order), or the list's.
#pragma once

#include <string>
#include <vector>

namespace zor::postcards {

struct Selection {
    bool by_group = false;
    char group = ' ';
    enum class Mark { any, marked, unmarked } mark = Mark::any;
    std::string prefix;
    bool by_list = false;
    std::vector<std::string> names;  // the list's names, in its order
    enum class Order { code, name, list } order = Order::code;
};

// The group that ZORLAN_PASSWORD unlocks in the book whose record file is record_file (the
// variable is taken out of the environment); a blank when it is not set or matches none.
char group_of_password(const std::string& record_file);

// The records (384 bytes each) that the selection takes from the book at base, seen by a
// run of user_group, in the selection's order; the names of the list that are not among
// them into missing.  0, or the engine's negative result.
int select_entries(const std::string& base, char user_group, const Selection& selection,
                   std::vector<std::string>& records, std::vector<std::string>& missing);

// The names of a list file, one a line, without blanks at their ends; false when it cannot
// be read.
bool read_name_list(const std::string& path, std::vector<std::string>& names);

}  // namespace zor::postcards
