// A back edge: the database reaches up into a program.
#include "db/engine.h"

#include "zorlan/run_state.h"
