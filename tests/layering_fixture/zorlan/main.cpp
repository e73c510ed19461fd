// Edges downwards only: allowed.
#include "db/engine.h"
#include "screen/frame.h"
#include "zorlan/run_state.h"
