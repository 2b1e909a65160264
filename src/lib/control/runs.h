// Starting, resuming and ending the runs of the current circuit. A run that fails, or cannot start, sets
// `runMode.failed`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "shell/words.h"

namespace zarel {

class RunFile;

// `run` for batch and server mode. The empty name stands for the standard output. True when the run has finished.
bool ft_batchrun(const std::optional<std::string>& rawFile);

// The file that the run in progress writes; null when its results go into plots.
std::shared_ptr<RunFile> ft_rawdest();

// Has the display device show what it has buffered. No device draws in batch or server mode.
void ft_flushscreen();

// Closes the plot window when the screen is the current display device: after an interrupt, and when a resumed run
// stops.
void ft_closescreen();

void com_op(const WordChain& args);
void com_tf(const WordChain& args);
void com_tran(const WordChain& args);
void com_ac(const WordChain& args);
void com_dc(const WordChain& args);
void com_pz(const WordChain& args);
void com_sens(const WordChain& args);
void com_disto(const WordChain& args);
void com_noise(const WordChain& args);
void com_run(const WordChain& args);
void com_resume(const WordChain& args);
void com_step(const WordChain& args);

// These only say that runs in the background or on another machine are not available.
void com_azarel(const WordChain& args);
void com_jobs(const WordChain& args);
void com_rzarel(const WordChain& args);

}  // namespace zarel
