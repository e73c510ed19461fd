// The machine an in-process zorbat run meets in a test: an in-memory file system, a fake
// environment, a capturing console and recorded child programs, each installed for as long
// as the fixture lives.  Fixtures derive from it next to ::testing::Test.
#pragma once

#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/testing/capture_console.h"
#include "platform/testing/fake_environment.h"
#include "platform/testing/fake_processes.h"
#include "platform/testing/memory_file_system.h"

namespace zortest {

struct BatchMachine {
    platform::MemoryFileSystem fs;
    platform::ScopedFileSystem scoped_fs{fs};
    platform::FakeEnvironment env;
    platform::ScopedEnvironment scoped_env{env};
    platform::CaptureConsole console;
    platform::ScopedConsole scoped_console{console};
    platform::RecordingProcesses processes;
    platform::ScopedProcesses scoped_processes{processes};
};

}  // namespace zortest
