// Process-level set-up of the platform: the GUI application object every
// presenter, printer and conversation needs. Idempotent.
#pragma once

namespace rt {

void initPlatform(int& argc, char** argv);

}  // namespace rt
