// Where an installed program keeps a user's own files.  An installed program lives in a
// directory its user cannot write; the places the system names for the user's files (the
// program's directory for ZORLAN.SYS, ADDRESS.DEF, ZORLAN.MAC and ZORLAN.cfg) then give way
// to a directory of the user's, and even where they do not, that directory is the place
// looked in last (zorbat --new-book writes there whatever the program's directory is):
//
//   settings:  $XDG_CONFIG_HOME/zorlan/, else $HOME/.config/zorlan/
//   data:      $XDG_DATA_HOME/zorlan/,   else $HOME/.local/share/zorlan/  (a new book)
//
// A relative XDG value is not taken (as the XDG base directory rules say).  Every path
// ends in a separator, ready to have a file name put after it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "" when neither the XDG variable nor HOME is set.
std::string user_settings_directory();
std::string user_data_directory();

// The directory for the user's own files of a program in program_directory (a prefix that
// ends in a separator, "" for the current directory): program_directory while this user
// may write it, else the user's settings directory (program_directory when there is none).
std::string own_files_directory(const std::string& program_directory);

// The path of the user's file `name` (ADDRESS.DEF, ZORLAN.MAC) of a program in
// program_directory: in own_files_directory when the file is there; else in the settings
// directory when it is there; else in own_files_directory, where a new one is made.
std::string own_file(const std::string& program_directory, std::string_view name);

}  // namespace platform
