#include "book/environment_block.h"

#include <algorithm>
#include <cstring>

namespace zor::environment_block {

namespace {

std::string string_of(const char* block, RecordField field) {
    const char* at = block + field.offset;
    const void* zero = std::memchr(at, '\0', static_cast<std::size_t>(field.width));
    return std::string(at, zero != nullptr ? static_cast<const char*>(zero) : at + field.width);
}

void put_string(char* block, RecordField field, const std::string& value) {
    char* at = block + field.offset;
    std::memset(at, 0, static_cast<std::size_t>(field.width));
    std::memcpy(at, value.data(),
                std::min(value.size(), static_cast<std::size_t>(field.width - 1)));
}

}  // namespace

Settings decode(const char* block) {
    Settings s;
    s.editor = string_of(block, kEditor);
    s.dbms = string_of(block, kDbms);
    s.temp = string_of(block, kTemp);
    s.sever = string_of(block, kSever);
    s.select = number(block, kSelect);
    s.inmode = number(block, kInmode);
    s.time = number(block, kTime);
    s.auto_ = number(block, kAuto);
    for (int f = 0; f < address_record::kTextFieldCount; ++f)
        s.patterns[f] = string_of(block, kPatterns[f].block);
    return s;
}

void encode(const Settings& s, char* block) {
    std::memset(block, 0, kLength);
    put_string(block, kEditor, s.editor);
    put_string(block, kDbms, s.dbms);
    put_string(block, kTemp, s.temp);
    put_string(block, kSever, s.sever);
    set_number(block, kSelect, s.select);
    set_number(block, kInmode, s.inmode);
    set_number(block, kTime, s.time);
    set_number(block, kAuto, s.auto_);
    for (int f = 0; f < address_record::kTextFieldCount; ++f)
        put_string(block, kPatterns[f].block, s.patterns[f]);
}

}  // namespace zor::environment_block
