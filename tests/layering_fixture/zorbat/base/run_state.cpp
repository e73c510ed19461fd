// A back edge inside a program: the base of zorbat reaches up into one of its jobs.
#include "zorbat/base/run_state.h"

#include "zorbat/macro/macro_source.h"
