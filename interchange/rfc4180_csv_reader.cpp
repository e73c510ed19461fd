/*
 * Reads the CSV text of an address book and hands the sink a Contact for each row that holds
 * something. The text is first brought to UTF-8 as a whole; then a Column is settled for each
 * position, from names given by the caller, from the header row or from the fixed nine-field
 * layout. After that next_row cuts the cells and contact_of puts each where the Column at its
 * index says. Position and line number run through all calls of next_row, so header and data rows
 * share one cursor. Phone and address groups spread over several columns are added once the row is
 * through.
 */
#include "interchange/rfc4180_csv_reader.h"

#include <cstdio>
#include <map>
#include <utility>

#include "interchange/interchange_text.h"
#include "interchange/messages.h"
#include "platform/os/charset.h"
#include "platform/os/foreign_text.h"

namespace zor {

namespace {

namespace ft = platform::foreign_text;
namespace pt = phone_type;

// ---- rows ----

struct Row {
    long line = 0;
    std::vector<std::string> cells;
    bool unterminated = false;  // a quoted field ran to the end of the file
};

// One row from pos on; false at the end of the text.  Lines are counted in line.
bool next_row(std::string_view text, std::size_t& pos, long& line, Row& row) {
    // A line end just before the end of the text starts no further row. A blank line in between is
    // a row of one empty cell, which the caller passes over with row_is_empty.
    if (pos >= text.size()) return false;
    row.cells.clear();
    row.unterminated = false;
    row.line = line;
    std::string cell;
    bool quoted = false;   // inside a quoted part
    bool at_start = true;  // nothing of the cell read yet
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            if (c == '"') {
                // A doubled quote is one character of the cell. A single one ends the quoted part
                // but not the cell: "ab"c reads as abc, since what follows is appended until the
                // comma.
                if (pos < text.size() && text[pos] == '"') {
                    cell += '"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                // CR LF within quotes counts as one line, at its LF; a CR counts by itself only
                // when no LF follows.
                if (c == '\n' || (c == '\r' && (pos >= text.size() || text[pos] != '\n'))) ++line;
                cell += c;
            }
            continue;
        }
        if (c == '"' && at_start) {
            quoted = true;
            at_start = false;
        } else if (c == ',') {
            row.cells.push_back(std::move(cell));
            // The content of a moved-from string is unspecified, so it is emptied before the next
            // cell.
            cell.clear();
            at_start = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
            ++line;
            row.cells.push_back(std::move(cell));
            return true;
        } else {
            cell += c;
            at_start = false;
        }
    }
    // The last row may lack a line end. Still being inside quotes here means that the closing
    // quote did not come and the cell has taken in the rest of the text.
    row.unterminated = quoted;
    row.cells.push_back(std::move(cell));
    return true;
}

// ---- columns ----

enum class Role {
    skip,
    direct,  // a field of the entry as it is
    full_name,
    given,
    family,
    additional,
    yomi,
    yomi_given,
    yomi_family,
    organisation,
    note,
    phone,        // a number of the kinds in types
    phone_label,  // Google: the kinds of its group's numbers ("Mobile", "* Work Fax")
    phone_value,  // Google: its group's numbers, " ::: " between them
    address_part,
};

// part_of uses these as indexes into its table, so the order must match there and formatted has to
// stay last.
enum class Part { pobox, extended, street, locality, region, code, country, formatted };

// What to do with one cell. A Column left at its defaults is skipped but still holds its place,
// which keeps the later columns aligned with their cells. Which of the other members count depends
// on role.
struct Column {
    Role role = Role::skip;
    Direct direct = Direct::NAME;
    unsigned types = 0;
    int rank = 0;  // the order among numbers; the address or the phone group
    Part part = Part::street;
};

Column direct(Direct d) {
    return {.role = Role::direct, .direct = d};
}
Column role(Role r) {
    return {.role = r};
}
Column phone(unsigned types, int rank) {
    return {.role = Role::phone, .types = types, .rank = rank};
}
Column address(int index, Part part) {
    return {.role = Role::address_part, .rank = index, .part = part};
}

using ColumnTable = std::vector<std::pair<std::string, Column>>;

// The columns of the layouts the reader knows, by their header names.
const ColumnTable& known_columns() {
    // Built at the first call and kept. column_named takes the first name that matches without
    // regard to case, so a column headed Name lands on NAME.
    static const ColumnTable table = [] {
        ColumnTable t = {
            // Our own layout (zorbat --export csv; macros/csv.mac without a header).
            {"NAME", direct(Direct::NAME)},
            {"TEL", direct(Direct::TEL)},
            {"FAX", direct(Direct::FAX)},
            {"NO", direct(Direct::NO)},
            {"ADR1", direct(Direct::ADR1)},
            {"ADR2", direct(Direct::ADR2)},
            {"ETC1", direct(Direct::ETC1)},
            {"ETC2", direct(Direct::ETC2)},
            {"FLAG", direct(Direct::FLAG)},
            {"MARK", direct(Direct::MARK)},
            // Names: Outlook, Thunderbird, Google.
            {"Display Name", role(Role::full_name)},
            {"First Name", role(Role::given)},
            {"Given Name", role(Role::given)},
            {"Last Name", role(Role::family)},
            {"Family Name", role(Role::family)},
            {"Middle Name", role(Role::additional)},
            {"Additional Name", role(Role::additional)},
            {"Yomi Name", role(Role::yomi)},
            {"Given Name Yomi", role(Role::yomi_given)},
            {"Given Yomi", role(Role::yomi_given)},
            {"Phonetic First Name", role(Role::yomi_given)},
            {"Family Name Yomi", role(Role::yomi_family)},
            {"Surname Yomi", role(Role::yomi_family)},
            {"Phonetic Last Name", role(Role::yomi_family)},
            {"Company", role(Role::organisation)},
            {"Organization", role(Role::organisation)},
            {"Organization Name", role(Role::organisation)},
            {"Organization 1 - Name", role(Role::organisation)},
            {"Notes", role(Role::note)},
            // Numbers: Outlook, Thunderbird.
            {"Primary Phone", phone(pt::kVoice | pt::kPref, 0)},
            {"Home Phone", phone(pt::kHome, 1)},
            {"Home Phone 2", phone(pt::kHome, 2)},
            {"Mobile Phone", phone(pt::kCell, 3)},
            {"Mobile Number", phone(pt::kCell, 3)},
            {"Business Phone", phone(pt::kWork, 4)},
            {"Work Phone", phone(pt::kWork, 4)},
            {"Business Phone 2", phone(pt::kWork, 5)},
            {"Company Main Phone", phone(pt::kWork, 6)},
            {"Other Phone", phone(pt::kVoice, 7)},
            {"Car Phone", phone(pt::kVoice, 8)},
            {"Pager", phone(pt::kVoice, 9)},
            {"Pager Number", phone(pt::kVoice, 9)},
            {"Home Fax", phone(pt::kFax | pt::kHome, 1)},
            {"Fax Number", phone(pt::kFax, 1)},
            {"Business Fax", phone(pt::kFax | pt::kWork, 2)},
            {"Other Fax", phone(pt::kFax, 3)},
        };
        // Addresses: Outlook's home, business and other; Thunderbird's home and work.
        const std::pair<const char*, int> places[] = {
            {"Home", 0}, {"Business", 1}, {"Work", 1}, {"Other", 2}};
        const std::pair<const char*, Part> parts[] = {
            {"Street", Part::street},     {"Street 2", Part::extended},
            {"Street 3", Part::extended}, {"Address PO Box", Part::pobox},
            {"Address", Part::street},    {"Address 2", Part::extended},
            {"City", Part::locality},     {"State", Part::region},
            {"Postal Code", Part::code},  {"ZipCode", Part::code},
            {"Country", Part::country},   {"Country/Region", Part::country},
        };
        // Four places by twelve parts give 48 names, such as Home City or Business Street 2.
        // Business and Work share index 1, so their parts go into one address.
        for (const auto& [place, index] : places) {
            for (const auto& [part_name, part] : parts) {
                t.push_back({std::string(place) + " " + part_name, address(index, part)});
            }
        }
        return t;
    }();
    return table;
}

// Google's numbered columns: "Phone 2 - Value", "Address 1 - Postal Code".
bool google_column(std::string_view name, Column& column) {
    const bool is_phone = starts_ignoring_case(name, "Phone ");
    const bool is_address = starts_ignoring_case(name, "Address ");
    if (!is_phone && !is_address) return false;
    name.remove_prefix(is_phone ? 6 : 8);
    int group = 0;
    std::size_t digits = 0;
    // At most four digits are taken, so group stays below 10000; a fifth digit makes the test for
    // " - " fail. Phone 2 - Value has become "2 - Value" here and gives group 2 and what "Value".
    while (digits < name.size() && digits < 4 && name[digits] >= '0' && name[digits] <= '9') {
        group = group * 10 + (name[digits] - '0');
        ++digits;
    }
    if (digits == 0 || !name.substr(digits).starts_with(" - ")) return false;
    const std::string_view what = name.substr(digits + 3);
    if (is_phone) {
        if (equals_ignoring_case(what, "Value")) {
            column.role = Role::phone_value;
        } else if (equals_ignoring_case(what, "Type") || equals_ignoring_case(what, "Label")) {
            column.role = Role::phone_label;
        } else {
            return false;
        }
        // The header tells only the group. The kinds of the number stand in the label cell and can
        // differ from row to row, so types stays 0.
        column.rank = group;
        return true;
    }
    const std::pair<const char*, Part> parts[] = {
        {"Formatted", Part::formatted}, {"Street", Part::street},
        {"City", Part::locality},       {"PO Box", Part::pobox},
        {"Region", Part::region},       {"Postal Code", Part::code},
        {"Country", Part::country},     {"Extended Address", Part::extended},
    };
    for (const auto& [part_name, part] : parts) {
        if (equals_ignoring_case(what, part_name)) {
            column = address(group, part);
            return true;
        }
    }
    return false;
}

// The fixed names are tried before Google's numbered patterns. A header that matches neither gives
// a skipped column.
Column column_named(std::string_view header) {
    header = trimmed(header);
    for (const auto& [name, column] : known_columns()) {
        if (equals_ignoring_case(header, name)) return column;
    }
    Column google;
    if (google_column(header, google)) return google;
    return Column{};
}

// Tells whether a header row is usable: a column of the middle name or of the reading alone is not
// enough to name an entry.
bool names_the_entry(const Column& c) {
    return (c.role == Role::direct && c.direct == Direct::NAME) || c.role == Role::full_name ||
           c.role == Role::given || c.role == Role::family || c.role == Role::organisation;
}

// The layout of macros/csv.mac: the nine fields, no header.
std::vector<Column> csv_mac_columns() {
    std::vector<Column> columns;
    for (Direct d : {Direct::NAME, Direct::TEL, Direct::FAX, Direct::NO, Direct::ADR1, Direct::ADR2,
                     Direct::ETC1, Direct::ETC2, Direct::FLAG}) {
        columns.push_back(direct(d));
    }
    return columns;
}
// Must equal the number of fields listed in csv_mac_columns; it is how a file without a header is
// recognised.
constexpr std::size_t kCsvMacColumns = 9;

// ---- a row to a contact ----

unsigned google_label_types(std::string_view label) {
    const std::string l = upper_case(label);
    unsigned types = 0;
    if (l.find("FAX") != std::string::npos) types |= pt::kFax;
    if (l.find("MOBILE") != std::string::npos || l.find("CELL") != std::string::npos) {
        types |= pt::kCell;
    }
    if (l.find("HOME") != std::string::npos) types |= pt::kHome;
    if (l.find("WORK") != std::string::npos) types |= pt::kWork;
    if (l.find('*') != std::string::npos) types |= pt::kPref;
    return types;
}

// The rank of a number of Google's phone groups, as the mail clients' columns rank theirs:
// the one marked "*", then home, mobile, work and the others; of one kind, the earlier
// group first.
int google_rank(unsigned types, int group) {
    // The order of the tests settles mixed labels: one with both MOBILE and WORK ranks as mobile.
    // Home in group 2 gives 1002, mobile in group 1 gives 3001.
    if ((types & pt::kPref) != 0) return 0;
    const int kind = (types & pt::kHome) != 0   ? 1
                     : (types & pt::kCell) != 0 ? 3
                     : (types & pt::kWork) != 0 ? 4
                                                : 7;
    return kind * 1000 + group;
}

std::string& part_of(PostalAddress& a, Part part, std::string& formatted) {
    // In the order of Part, formatted (no part of the ADR) left out.
    static constexpr std::string PostalAddress::*kParts[] = {
        &PostalAddress::pobox,    &PostalAddress::extended, &PostalAddress::street,
        &PostalAddress::locality, &PostalAddress::region,   &PostalAddress::code,
        &PostalAddress::country,
    };
    // formatted has no entry in kParts; its index would lie one past the end, so it must be turned
    // aside before the lookup.
    return part == Part::formatted ? formatted : a.*kParts[static_cast<int>(part)];
}

// Two columns of one part (Outlook's Street 2 and Street 3) are joined with a blank.
void set_part(PostalAddress& a, Part part, const std::string& value, std::string& formatted) {
    std::string& target = part_of(a, part, formatted);
    if (!target.empty()) target += ' ';
    target += value;
}

// The part of the name (or its reading) that a column of the role fills, or nullptr.
std::string* name_part(Contact& c, Role role) {
    // Lists the roles that fill a single string. contact_of takes a nullptr as the sign of a role
    // that needs more than an assignment.
    static const std::pair<Role, std::string Contact::*> kParts[] = {
        {Role::full_name, &Contact::formatted_name},
        {Role::given, &Contact::given},
        {Role::family, &Contact::family},
        {Role::additional, &Contact::additional},
        {Role::yomi, &Contact::yomi},
        {Role::yomi_given, &Contact::yomi_given},
        {Role::yomi_family, &Contact::yomi_family},
        {Role::organisation, &Contact::organisation},
    };
    for (const auto& [r, member] : kParts) {
        if (r == role) return &(c.*member);
    }
    return nullptr;
}

void contact_of(const Row& row, const std::vector<Column>& columns, Contact& c) {
    // The caller uses one Contact for all rows, so nothing of the row before may remain.
    c = Contact{};
    c.line = row.line;
    // A label and its numbers are separate columns in either order, and so are the parts of an
    // address; they are put together only after the last cell. The maps also bring the groups out
    // by ascending number.
    std::map<int, std::pair<std::string, std::string>> google_phones;  // group: label, numbers
    std::map<int, std::pair<PostalAddress, std::string>> addresses;    // index: parts, formatted
    // Cells beyond the known columns are dropped, and a short row just leaves its last columns
    // unset.
    for (std::size_t i = 0; i < row.cells.size() && i < columns.size(); ++i) {
        const Column& col = columns[i];
        const std::string& value = row.cells[i];
        // An empty cell gives nothing: the field comes from its next source (Google's Name
        // of a company's row is empty, and its Organization names it).
        if (col.role == Role::direct) {
            if (!trimmed(value).empty()) c.field(col.direct) = value;
            continue;
        }
        if (trimmed(value).empty()) continue;
        if (std::string* part = name_part(c, col.role)) {
            *part = value;
            continue;
        }
        // The roles dealt with above are listed and there is no default, so a compiler that checks
        // switches can point to a Role added later.
        switch (col.role) {
            case Role::skip:
            case Role::direct:
            case Role::full_name:
            case Role::given:
            case Role::family:
            case Role::additional:
            case Role::yomi:
            case Role::yomi_given:
            case Role::yomi_family:
            case Role::organisation:
                break;
            case Role::note:
                c.notes.push_back(value);
                break;
            case Role::phone:
                c.phones.push_back(Phone{std::string(trimmed(value)), col.types, col.rank});
                break;
            case Role::phone_label:
                google_phones[col.rank].first = value;
                break;
            case Role::phone_value:
                google_phones[col.rank].second = value;
                break;
            case Role::address_part: {
                auto& [parts, formatted] = addresses[col.rank];
                set_part(parts, col.part, value, formatted);
                break;
            }
        }
    }
    for (const auto& [group, phone_group] : google_phones) {
        const auto& [label, numbers] = phone_group;
        const unsigned types = google_label_types(label);
        std::string_view rest = numbers;
        // One cell may hold several numbers: "123 ::: 456" gives two phones with the same types
        // and rank. Without a label the types are 0; a label without numbers adds nothing.
        while (!rest.empty()) {
            const std::size_t sep = rest.find(":::");
            const std::string_view one = trimmed(rest.substr(0, sep));
            if (!one.empty())
                c.phones.push_back(Phone{std::string(one), types, google_rank(types, group)});
            rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 3);
        }
    }
    for (auto& [index, place] : addresses) {
        auto& [parts, formatted] = place;
        // A formatted address stands in for the parts when it is all there is.
        if (trimmed(parts.street).empty() && trimmed(parts.locality).empty() &&
            trimmed(parts.region).empty() && !formatted.empty()) {
            // The lines become one street, blank ones left out: "1 High St", an empty line and
            // "Town" give "1 High St Town". A postal code or country from a column of its own
            // stays beside it.
            std::string street;
            for (std::string_view line : text_lines(formatted)) {
                if (trimmed(line).empty()) continue;
                if (!street.empty()) street += ' ';
                street += trimmed(line);
            }
            parts.street = street;
        }
        if (!parts.empty()) c.addresses.push_back(std::move(parts));
    }
}

bool row_is_empty(const Row& row) {
    // A row of commas and blanks alone counts as empty, so the unused rows of a spreadsheet give
    // no contact.
    for (const std::string& cell : row.cells) {
        if (!trimmed(cell).empty()) return false;
    }
    return true;
}

struct ColumnName {
    const char* name;
    Column column;
};

// The entry with a null name ends the table; the search in read_rfc4180_csv relies on it to stop.
const ColumnName* given_columns() {
    static const ColumnName names[] = {
        {"NAME", direct(Direct::NAME)},
        {"FAMILY", role(Role::family)},
        {"GIVEN", role(Role::given)},
        {"YOMI", role(Role::yomi)},
        {"TEL", direct(Direct::TEL)},
        {"FAX", direct(Direct::FAX)},
        {"NO", direct(Direct::NO)},
        {"ADR1", direct(Direct::ADR1)},
        {"ADR2", direct(Direct::ADR2)},
        {"ETC1", direct(Direct::ETC1)},
        {"ETC2", direct(Direct::ETC2)},
        {"NOTE", role(Role::note)},
        {"FLAG", direct(Direct::FLAG)},
        {"MARK", direct(Direct::MARK)},
        {nullptr, Column{}},
    };
    return names;
}

}  // namespace

int read_rfc4180_csv(std::string_view text, const CsvLayout& layout, ContactSink& sink,
                     std::string& error) {
    // Left in place, the mark would become part of the first header name and that column would not
    // be recognised. It goes even when the codeset is given.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::string codeset = layout.codeset;
    if (codeset.empty()) codeset = platform::charset::is_valid_utf8(text) ? "UTF-8" : "CP932";
    std::size_t ignored = 0;  // each becomes U+FFFD, and so 〓 when the entry is made
    const std::string utf8 = ft::to_utf8(text, codeset, ignored);

    std::vector<Column> columns;
    std::size_t pos = 0;
    long line = 1;
    Row row;
    if (!layout.columns.empty()) {
        for (const std::string& given : layout.columns) {
            const std::string_view name = trimmed(given);
            if (name.empty() || name == "-") {
                // The place is kept even for a column that is not read, since cells are matched by
                // index.
                columns.push_back(Column{});
                continue;
            }
            const ColumnName* found = given_columns();
            while (found->name != nullptr && !equals_ignoring_case(name, found->name))
                ++found;
            if (found->name == nullptr) {
                char message[200];
                std::snprintf(message, sizeof message, kMsgUnknownColumn,
                              std::string(name.substr(0, 40)).c_str());
                error = message;
                return -1;
            }
            columns.push_back(found->column);
        }
        // The names given by the caller decide; the first row is read only to get past it.
        if (layout.header) next_row(utf8, pos, line, row);
    } else {
        // The header row, past any blank lines before it.
        do {
            if (!next_row(utf8, pos, line, row)) return 0;  // nothing at all
        } while (row_is_empty(row));
        bool named = false;
        for (const std::string& cell : row.cells) {
            columns.push_back(column_named(cell));
            named = named || names_the_entry(columns.back());
        }
        if (!named) {
            bool any_known = false;
            for (const Column& c : columns)
                any_known = any_known || c.role != Role::skip;
            // A header with some known column but none that names the entry is an error and is not
            // taken for data. Only a row of exactly nine cells with no known heading among them
            // passes for the csv.mac layout.
            if (any_known || row.cells.size() != kCsvMacColumns) {
                char message[200];
                std::snprintf(message, sizeof message, kMsgUnknownHeader, row.line);
                error = message;
                return -1;
            }
            columns = csv_mac_columns();
            // Going back to the start lets the loop below read that row again as data; blank lines
            // before it are skipped there.
            pos = 0;  // the first row is an entry
            line = 1;
        }
    }

    Contact contact;
    while (next_row(utf8, pos, line, row)) {
        if (row.unterminated) {
            // The open quote has swallowed everything up to the end, so there is no further row to
            // go on with. The rows before it were delivered, and the result is still 0.
            sink.bad(row.line, kReasonOpenQuote);
            break;
        }
        if (row_is_empty(row)) continue;
        contact_of(row, columns, contact);
        sink.contact(contact);
    }
    return 0;
}

}  // namespace zor
