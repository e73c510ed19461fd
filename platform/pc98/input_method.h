// The input-method kit stand-in.  No resident input method can be reached from a terminal
// program (the terminal's own input method sends finished text), so the calls keep their
// start, resume and current modes as the kit would and switch nothing.
#pragma once

namespace platform {

class InputMethodKit {
  public:
    void open();         // remembers the present mode as start and resume mode, then off
    void set_default();  // on, in the default mode
    void off();          // off, the mode it had kept as the resume mode
    void on();           // on, in the resume mode
    void off_plain();    // off, the resume mode unchanged
    void close();        // puts the start mode back

    bool is_open() const { return open_; }
    bool is_on() const { return mode_ != kOff; }
    int mode() const { return mode_; }
    int resume_mode() const { return resume_; }
    // Tests and the user's own keys: what mode the input method is in now.
    void set_mode(int mode) { mode_ = mode; }

    static constexpr int kOff = 0;
    static constexpr int kDefault = 1;

  private:
    bool open_ = false;
    int mode_ = kOff, start_ = kOff, resume_ = kOff;
};

InputMethodKit& input_method();

}  // namespace platform
