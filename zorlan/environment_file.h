// Loading the environment file ZORLAN.SYS, which zorbat -w writes from the settings text
// (its block: book/environment_block.h).  zorlan reads it beside its own program file and
// then in the current directory; a block found in the current directory wins field by field.
#pragma once

namespace zorlan {

// 0 when an environment file was loaded; 1 (after the message) when none was.
int load_environment_file(const char* own_path);

}  // namespace zorlan
