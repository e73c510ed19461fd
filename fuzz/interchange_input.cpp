// The interchange's readers over any bytes: vCard (2.1/3.0/4.0, a default charset) and CSV
// (detected charset, a header or given columns), each contact made into an entry and that
// entry written back as a vCard and a CSV row.  Nothing may crash, hang or read out of
// bounds, and every record made must have a name.  A vdir item read as the card store
// reads it has an entry's fields put in, and what is written must read back as one card.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interchange/contact_record.h"
#include "interchange/interchange_writers.h"
#include "interchange/rfc4180_csv_reader.h"
#include "interchange/vcard_card.h"
#include "interchange/vcard_reader.h"

namespace {

struct Sink : zor::ContactSink {
    void contact(zor::Contact& c) override {
        char record[384];
        zor::RecordReport report;
        if (!zor::record_of(c, record, report)) return;
        bool named = false;
        for (int i = 0; i < 24; ++i)
            named = named || record[i] != ' ';
        if (!named) std::abort();
        std::string out;
        std::size_t replaced = 0;
        zor::append_vcard(record, out, replaced);
        zor::append_csv_row(record, out, replaced);
    }
    void bad(long line, const std::string&) override {
        if (line < 1) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t how = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Sink sink;
    if ((how & 16) != 0) {
        zor::Card card;
        if (!zor::parse_card(text, card)) return 0;
        zor::Contact contact;
        char mapped[384], changed[384];
        zor::RecordReport report;
        if (!zor::contact_of_card(text, contact) || !zor::record_of(contact, mapped, report)) {
            std::memset(mapped, ' ', sizeof mapped);
        }
        std::memcpy(changed, mapped, sizeof changed);
        for (std::size_t i = 0; i + 1 < size && i < 384; ++i) {
            if ((data[i + 1] & 7) == 0) changed[i] = static_cast<char>(data[i + 1] % 26 + 'a');
        }
        zor::put_fields(card, mapped, changed, zor::card_version(card));
        zor::put_readings(card);
        zor::Card again;
        if (!zor::parse_card(zor::card_text(card), again)) std::abort();
        return 0;
    }
    if ((how & 1) == 0) {
        zor::read_vcards(text, (how & 2) != 0 ? "CP932" : "UTF-8", sink);
        return 0;
    }
    zor::CsvLayout layout;
    if ((how & 2) != 0) layout.codeset = "UTF-8";
    if ((how & 4) != 0) layout.columns = {"NAME", "FAMILY", "GIVEN", "-", "TEL", "NOTE", "FLAG"};
    layout.header = (how & 8) == 0;
    std::string error;
    zor::read_rfc4180_csv(text, layout, sink, error);
    return 0;
}
