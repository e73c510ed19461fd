// The whole machine in fakes, installed for as long as the object lives, in one line:
//
//     platform::FakeMachine machine;  // machine.fs, machine.console ... are in place
//
// the in-memory file system, an environment, a settable clock, a console that keeps what
// is written, a runner that records child programs, a scripted keyboard and the headless
// display.  A test gets all of them, so that nothing it did not mean to reaches the real
// machine; one that needs another service for a while installs it over the fake with its
// Scoped... guard (a file system that fails, the host's files).  Fixtures may derive from
// it next to ::testing::Test.
#pragma once

#include "platform/os/clock.h"
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "platform/pc98/display.h"
#include "platform/pc98/keyboard.h"
#include "platform/testing/capture_console.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_environment.h"
#include "platform/testing/fake_processes.h"
#include "platform/testing/headless_display.h"
#include "platform/testing/memory_file_system.h"
#include "platform/testing/scripted_keyboard.h"

namespace platform {

struct FakeMachine {
    MemoryFileSystem fs;
    FakeEnvironment env;
    FakeClock clock;
    CaptureConsole console;
    RecordingProcesses processes;
    ScriptedKeyboard keyboard;
    HeadlessDisplay display;

  private:
    ScopedFileSystem scoped_fs_{fs};
    ScopedEnvironment scoped_env_{env};
    ScopedClock scoped_clock_{clock};
    ScopedConsole scoped_console_{console};
    ScopedProcesses scoped_processes_{processes};
    ScopedKeyboard scoped_keyboard_{keyboard};
    ScopedDisplay scoped_display_{display};
};

}  // namespace platform
