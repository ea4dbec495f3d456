// The pages of a finished report as the preview reads them: one entry per
// page, in page order, each the name of the file the report engine stored the
// page's picture under.
#pragma once
#include "data/data.h"
#include "runtime/queue.h"

using PreviewPageName = Str<80>;
using PreviewQueueType = rt::Queue<PreviewPageName>;
