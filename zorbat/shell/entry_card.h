// The options of zorbat --add as the one vCard they describe, so that the entry is what
// zorbat --import makes of that card (docs/interchange.md) and the card store keeps it
// whole, e-mail addresses and reading included:
//
//   --name FN          --tel TEL;TYPE=VOICE     --fax TEL;TYPE=FAX
//   --postal, --address, --address2   ADR:;address2;address;;;postal;
//   --note (each a line of) NOTE      --email EMAIL (each)
//   --reading X-PHONETIC-LAST-NAME and X-PHONETIC-FIRST-NAME (cut at the first blank)
//   --mark X-ZORLAN-MARK ("0" or a blank: 0, anything else: 1)   --group X-ZORLAN-GROUP
//
// So the reading, when given, is the first line of the remarks (ETC1), the notes after it.
#pragma once

#include <string>

#include "zorbat/shell/jobs.h"

namespace zorbat {

// The card, UTF-8, lines ended by CR LF.
std::string card_of_options(const EntryOptions& options);

}  // namespace zorbat
