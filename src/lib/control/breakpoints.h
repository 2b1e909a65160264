// Run control: breakpoints, save requests, traces and incremental plots. They share one sequence of numbers, and apply
// to every run of every circuit until they are deleted.
#pragma once

#include <string_view>
#include <vector>

#include "data/hooks.h"
#include "shell/words.h"

namespace zarel {

// Called after every point of a run, counted from 1. False when the run is to pause.
bool ft_bpcheck(const Plot* plot, std::size_t point);

// Pauses after that many more points, of whichever run; 0 sets no limit.
void pauseAfterSteps(int count);

// Adds save requests that count for one analysis only.
void ft_savefor(const WordChain& names, std::string_view analysis);

std::vector<SaveRequest> ft_collectsaves();

void com_stop(const WordChain& args);
void com_trace(const WordChain& args);
void com_save(const WordChain& args);
void com_iplot(const WordChain& args);
void com_sttus(const WordChain& args);
void com_delete(const WordChain& args);

}  // namespace zarel
