// A real system in the hands of KLU, with its default settings.
#pragma once

#include <klu.h>

#include <map>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "comparison.h"
#include "sparse/systems.h"

namespace zarel::bench {

class KluMatrix {
public:
    explicit KluMatrix(const test::System& system) : size_(system.size), columnStart_(system.size + 1) {
        std::map<std::pair<int, int>, double> byColumn;
        for (const auto& [row, column, value] : system.stamps) byColumn[{column, row}] += value.real();
        for (const auto& [position, value] : byColumn) {
            ++columnStart_[position.first];
            rows_.push_back(position.second - 1);
            values_.push_back(value);
        }
        std::partial_sum(columnStart_.begin(), columnStart_.end(), columnStart_.begin());
        klu_defaults(&common_);
    }

    KluMatrix(const KluMatrix&) = delete;
    KluMatrix& operator=(const KluMatrix&) = delete;
    ~KluMatrix() { dropFactors(); }

    void analyseAndFactor() {
        symbolic_ = klu_analyze(size_, columnStart_.data(), rows_.data(), &common_);
        numeric_ = klu_factor(columnStart_.data(), rows_.data(), values_.data(), symbolic_, &common_);
    }

    void dropFactors() {
        klu_free_numeric(&numeric_, &common_);
        klu_free_symbolic(&symbolic_, &common_);
    }

    void refactor() { klu_refactor(columnStart_.data(), rows_.data(), values_.data(), symbolic_, numeric_, &common_); }

    // The entries of L and U with the diagonal once, and those of the blocks off the diagonal, which KLU keeps apart.
    struct Counts {
        long factorEntries;
        long offDiagonal;
        double operations;
    };

    Counts counts() {
        klu_flops(symbolic_, numeric_, &common_);
        return {numeric_->lnz + numeric_->unz - size_, numeric_->nzoff, common_.flops};
    }

    // The vector is by equation number, as for MATsolve.
    void solve(std::span<double> rhs) { klu_solve(symbolic_, numeric_, size_, 1, &rhs[1], &common_); }

private:
    int size_;
    std::vector<int> columnStart_;
    std::vector<int> rows_;
    std::vector<double> values_;
    klu_common common_;
    klu_symbolic* symbolic_ = nullptr;
    klu_numeric* numeric_ = nullptr;
};

// One factorisation by KLU and a refactor and solve for each Newton iteration of a run.
inline double kluRunSeconds(const test::System& system, int iterations) {
    KluMatrix klu(system);
    std::vector<double> rhs(system.size + 1, 1);
    return secondsFor([&] {
        klu.analyseAndFactor();
        for (int iteration = 0; iteration < iterations; ++iteration) {
            klu.refactor();
            klu.solve(rhs);
        }
    });
}

}  // namespace zarel::bench
