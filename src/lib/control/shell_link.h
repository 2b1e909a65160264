// The front end's side of the shell: conditions, scripts, and the variables of plots and circuits.
#pragma once

namespace zarel {

struct SimulatorInfo;

// Hands the shell its command table and the operations that it needs.
void connectShell(const SimulatorInfo& simulator);

}  // namespace zarel
