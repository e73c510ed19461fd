#include "zorbat/shell/shell_book.h"

#include "db/engine.h"
#include "db/password_groups.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/foreign_text.h"
#include "zorbat/base/messages.h"

namespace zorbat {

using namespace zor;

namespace {

namespace ar = address_record;

std::string_view without_padding(const char* record, RecordField field) {
    std::string_view text(record + field.offset, static_cast<std::size_t>(field.width));
    while (!text.empty() && text.back() == ar::kFill)
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::string field_text(const char* record, RecordField field) {
    std::size_t replaced = 0;
    return platform::foreign_text::sjis_to_utf8(without_padding(record, field), replaced);
}

ShellBook::ShellBook(std::string address_base, char user_group)
    : address_base_(std::move(address_base)), user_group_(user_group) {}

ShellBook::~ShellBook() {
    if (open_) db_close(address_base_.c_str());
}

bool ShellBook::open(bool create) {
    if (open_) return true;
    const std::int16_t opened = db_open(platform::file_system(), address_base_.c_str(), create);
    if (opened < 0) {
        platform::err_printf(kMsgDatabaseOpen, address_base_.c_str(), opened);
        return false;
    }
    open_ = true;
    return true;
}

void ShellBook::fill_texts(ShellEntry& entry) const {
    EntryTexts& texts = entry.texts;
    texts.name = field_text(entry.record, ar::NAME);
    texts.reading.clear();
    texts.numbers.clear();
    texts.emails.clear();
    entry.email_kinds.clear();
    entry.number_kinds.clear();
    entry.has_card = false;
    entry.card.clear();
    for (RecordField field : {ar::TEL, ar::FAX}) {
        std::string number = field_text(entry.record, field);
        if (number.empty()) continue;
        texts.numbers.push_back(std::move(number));
        entry.number_kinds.emplace_back(field.offset == ar::TEL.offset ? "voice" : "fax");
    }
}

std::int16_t ShellBook::each(const std::function<bool(const ShellEntry&)>& visit) {
    const char* base = address_base_.c_str();
    ShellEntry entry;
    std::int16_t result = db_first(base, entry.record, ar::kLength);
    for (; result == db_done; result = db_next(base, entry.record, ar::kLength)) {
        if (!group_visible(entry.record[ar::kGroupCode.offset], user_group_)) continue;
        fill_texts(entry);
        if (!visit(entry)) return db_done;
    }
    if (result == db_key_file_damaged) {
        platform::err_printf(kMsgBookDamaged, base);
    } else if (result < 0) {
        platform::err_printf(kMsgDatabaseOpen, base, result);
    }
    return result;
}

}  // namespace zorbat
