// A maintenance file that uses the fax layer above it and the runtime's
// internals: the layer check refuses both.
#include "fax/fax_queue.h"
#include "runtime/detail/file_engine.h"
#include "common/standard_message.h"

int probe() { return 0; }
