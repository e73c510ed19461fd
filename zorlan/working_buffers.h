// The working buffers of the address book, allocated once at start-up in a fixed order and
// freed at shutdown; every operation works in them.  They live in the run state
// (zorlan/run_state.h).  The record-sized ones have the layout
// of the address record.
#pragma once

#include <cstdint>

#include "book/address_record.h"
#include "book/memo_record.h"

namespace zorlan {

constexpr int kRecordBytes = zor::address_record::kLength;
constexpr int kSearchNameBytes = 24;
constexpr int kOutputLineBytes = 128;
constexpr int kWorkBufferBytes = 1024;
constexpr int kLineBufferBytes = 2560;
constexpr int kMemoRecordBytes = zor::memo_record::kLength;
constexpr int kTextScreenBytes = 4096;

struct WorkingBuffers {
    char* search_name = nullptr;          // name typed for a search
    char* output_line = nullptr;          // output and list lines
    char* work = nullptr;                 // search keys, command lines, file names
    char* line = nullptr;                 // text-output lines, memo read-back
    char* work_record = nullptr;          // every database read lands here
    char* current_entry = nullptr;        // the upper form
    char* following_entry = nullptr;      // the lower form
    char* selection_condition = nullptr;  // typed for the list screen
    char* standing_selection = nullptr;   // from the environment file
    char* memo_record = nullptr;
    std::uint8_t* saved_characters = nullptr;  // text-screen save areas
    std::uint8_t* saved_attributes = nullptr;
};

// In the order of the table, the two save areas last; false as soon as one fails.
bool allocate_working_buffers();
// Frees whatever was allocated; safe to call at any time.
void free_working_buffers();

}  // namespace zorlan
