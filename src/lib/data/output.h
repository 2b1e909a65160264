// The output callbacks, through which the engine delivers its results into plots or into a raw data file.
#pragma once

namespace zarel {

struct FrontEndCallbacks;

// The record with every slot filled but the two for identifiers.
FrontEndCallbacks outputCallbacks();

// Forgets a breakpoint that was met too late to pause its run. Called whenever a run starts or resumes.
void OUTclearStop();

}  // namespace zarel
