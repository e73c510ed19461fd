// The target prompt: the dialogue on the prompt line with which update, delete, memo and
// text output pick the entry they act on.  It shows the operation's label and the current
// entry's name and waits; f·7 / ROLL UP and f·8 / ROLL DOWN move the current entry (Back
// and Next) while it waits, Return acts on the entry shown, f·1 cancels.
#pragma once

namespace zorlan {

// What ESC does at the prompt: cancel as f·1 does, or nothing (the memo's prompt).
enum class TargetEsc { cancels, ignored };

constexpr int kTargetAct = 0;
constexpr int kTargetCancel = 1;

// kTargetAct or kTargetCancel (the prompt line is blanked either way), or -1 when moving
// the current entry met a database error.  The caller decides what a current entry without
// a name (24 blanks) means.
int target_prompt(const char* label, TargetEsc esc);

// Whether the current entry has a name; an entry of 24 blanks is none.
bool current_entry_named();

}  // namespace zorlan
