// Starting, resuming and ending the runs of the current circuit.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/words.h"

namespace zarel {

class RunFile;

// Runs the analysis of that name with the words as its card, or for "run" the deck's own analyses, with a word as the
// name of their raw file. True when the run has finished or paused.
bool ft_simrun(std::string_view name, const WordChain& args);

// `run` for batch and server mode. The empty name stands for the standard output. True when the run has finished.
bool ft_batchrun(const std::optional<std::string>& rawFile);

// The file that the run in progress writes; null when its results go into plots.
std::shared_ptr<RunFile> ft_rawdest();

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

}  // namespace zarel
