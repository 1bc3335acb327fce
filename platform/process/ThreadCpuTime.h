#pragma once
// The time the calling thread has run on a core: what it cost itself, whatever else the machine does. Benches
// and timing tests measure by it where the wall time depends on the machine's load.

namespace platform {

double ThreadCpuSeconds();

}  // namespace platform
