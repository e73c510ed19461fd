// zorlan's terminal session: the PC-98 screen and keyboard in the terminal.
//
// start_terminal_session() installs the PC-98 console emulation as the console (what the
// program prints goes into text VRAM from then on), the terminal keyboard, the terminal
// display when standard output is a terminal, and the hand-over of the terminal to child
// programs; it registers end_terminal_session() as an exit clean-up.  The terminal itself
// is taken at the first frame that is shown (the first wait for a key): a program that
// prints its usage or a refusal and ends before that leaves the terminal untouched, and
// until the screen is up (or graphics are switched on) what it prints reaches the real
// standard output as well, where the user can read it after the end.
//
// end_terminal_session() gives the terminal back as it was (main screen, modes, the
// cursor); it may be called more than once, and from a signal handler.  Standard error
// stays the real one; text written to it while the screen is up appears after the end.
//
// zorbat never starts a session.
#pragma once

namespace platform {

void start_terminal_session();
void end_terminal_session();
bool terminal_session_active();

// False where the terminal shows no colour (TERM=vt100 and its kind) or NO_COLOR asks for
// none, from the environment the program reads: zorlan then takes its monochrome set.
bool terminal_shows_colour();

}  // namespace platform
