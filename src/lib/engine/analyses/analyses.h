// The kinds of analysis. Each lies in the file of its name.
#pragma once

#include "engine/analysis.h"

namespace zarel {

extern const AnalysisType optionsType;
extern const AnalysisType acType;
extern const AnalysisType dcType;
extern const AnalysisType opType;
extern const AnalysisType tranType;
extern const AnalysisType pzType;
extern const AnalysisType tfType;
extern const AnalysisType distoType;
extern const AnalysisType noiseType;

}  // namespace zarel
