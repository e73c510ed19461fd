// Input-method control: the six calls of the input-method kit that the address book makes
// while its input-method switch is on (自動).  With no input method resident, or before
// fep_open, they do nothing.
#pragma once

namespace zor {

void fep_open();         // find the input method, remember its mode, switch it off
void fep_set_default();  // on, in the driver's default mode
void fep_off();          // off, keeping the mode it had as the resume mode
void fep_on();           // on, in the resume mode
void fep_off_plain();    // off, the resume mode unchanged
void fep_close();        // the start mode back; the kit lets go of the driver

}  // namespace zor
