#include "platform/ProgramExit.h"

#include <cstdio>
#include <unistd.h>

namespace snapwell {

void ProcessExit::EndNow(int code)
{
    // At once: no close handler runs and nothing is saved.
    std::fflush(nullptr);
    ::_exit(code);
}

}  // namespace snapwell
