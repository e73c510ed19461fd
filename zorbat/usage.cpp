#include "zorbat/usage.h"

#include "platform/os/console.h"
#include "zorbat/base/messages.h"

namespace zorbat {

void print_usage() {
    platform::out_printf(kUsage, kVersionText);
}

}  // namespace zorbat
