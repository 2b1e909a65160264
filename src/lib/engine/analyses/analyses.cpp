/*
 * Gathers the analysis types in one constant table, in which the options entry must sit at index
 * optionsAnalysis.
 */
#include "engine/analyses/analyses.h"

namespace zarel {
namespace {

constexpr std::array types{&optionsType, &acType, &dcType,    &opType,   &tranType,
                           &pzType,      &tfType, &distoType, &noiseType};
static_assert(types[optionsAnalysis] == &optionsType);

}  // namespace

AnalysisTable analysisTable() {
    return types;
}

}  // namespace zarel
