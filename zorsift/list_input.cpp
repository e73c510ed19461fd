#include "zorsift/list_input.h"

#include "platform/os/console.h"
#include "platform/os/process.h"
#include "platform/os/text_file.h"
#include "zorsift/messages.h"
#include "zorsift/same_file.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

namespace {

constexpr int kListLine = 128;  // a listed name of up to 127 characters

bool readable(platform::FileSystem& fs, const std::string& name) {
    int handle = fs.open(name, platform::OpenMode::read);
    if (handle < 0) return false;
    fs.close(handle);
    return true;
}

// TYPE name >> SORTWK.TMP, as a structured request: the name is one argument, never a
// command line, so blanks or shell characters in it are just part of the name.
bool type_onto_work_file(const std::string& name) {
    platform::CommandRequest request;
    request.program = "TYPE";
    request.args = {name};
    request.output.kind = platform::Redirect::Kind::append;
    request.output.path = kWorkFile;
    return platform::processes().run_command(request) == 0;
}

// Reads one line of the list whole, however long, without its line end.
bool read_name(platform::TextReader& list, std::string& name) {
    name.clear();
    char piece[kListLine];
    bool any = false;
    while (list.read_line(piece, sizeof piece)) {
        any = true;
        name += piece;
        if (!name.empty() && name.back() == '\n') {
            name.pop_back();
            break;
        }
    }
    return any;
}

}  // namespace

bool join_listed_files(platform::FileSystem& fs, const std::string& list_name) {
    platform::TextReader list(fs);
    if (!list.open(list_name)) {
        platform::err_printf(kMsgListMissing, kProgramName, list_name.c_str());
        return false;
    }
    // The work file is emptied below and then appended to: as the list it would be gone
    // before it is read.
    if (same_file(fs, list_name, kWorkFile)) {
        platform::err_printf(kMsgWorkFileList, kProgramName, kWorkFile);
        return false;
    }
    // A work file left over from an earlier run would otherwise slip its records into this
    // sort: start from an empty one, the user's own, as it will hold the files' data.
    int work = fs.open(kWorkFile, platform::OpenMode::private_file);
    if (work < 0) {
        platform::err_printf(kMsgTmpCreate, kProgramName, kWorkFile);
        return false;
    }
    fs.close(work);

    bool all_joined = true;
    std::string name;
    while (read_name(list, name)) {
        if (name.empty()) continue;
        // TYPE would read the file it appends to and never come to its end.
        if (same_file(fs, name, kWorkFile)) {
            platform::err_printf(kMsgWorkFileListed, kProgramName, list_name.c_str(), name.c_str());
            all_joined = false;
            continue;
        }
        if (!readable(fs, name) || !type_onto_work_file(name)) {
            platform::err_printf(kMsgListedMissing, kListProgramName, list_name.c_str(),
                                 name.c_str());
            all_joined = false;
        }
    }
    return all_joined;
}

}  // namespace zorsift
