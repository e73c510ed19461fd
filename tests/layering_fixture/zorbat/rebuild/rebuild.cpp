// An edge beside: one job of zorbat reaches into another; and one that is allowed.
#include "db/key_file.h"
#include "zorbat/registration/bulk_store.h"
