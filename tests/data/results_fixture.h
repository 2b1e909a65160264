// What the tests of vectors, plots and raw files share.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/commands/plots.h"
#include "data/lookup.h"
#include "shell/line.h"
#include "support/capture.h"

namespace zarel::test {

// Starts in an empty plot and collects what is printed.
class ResultsTest : public testing::Test {
protected:
    ResultsTest() { plot_select("new"); }
    ~ResultsTest() override {
        com_destroy({"all"});
        vec_gc();
    }

    static VectorRef define(const std::string& name, std::vector<double> values) {
        return replaceVector({.name = name, .data = std::move(values)});
    }

    // 0, 1, 2 ...
    static std::vector<double> ramp(std::size_t length) {
        std::vector<double> values;
        while (values.size() < length) values.push_back(static_cast<double>(values.size()));
        return values;
    }

    // The only vector of that name.
    static VectorRef stored(std::string_view name) {
        const VectorChain found = vec_fetch(name);
        EXPECT_EQ(found.size(), 1) << name;
        return found.at(0);
    }

    static std::vector<double> reals(const Vector& vector) {
        return {vector.data.real().begin(), vector.data.real().end()};
    }

    template <class Vectors>
    static WordChain namesOf(const Vectors& vectors) {
        WordChain names;
        for (const VectorRef& vector : vectors) names.push_back(vector->name);
        return names;
    }

    // Runs a command and gives what it has printed: on the error stream, or on the standard output.
    static std::string complaintsOf(void (*command)(const WordChain&), std::string_view arguments) {
        const Capture errors(cp_errorstream);
        testing::internal::CaptureStdout();
        command(cp_readwords(arguments));
        vec_gc();
        return testing::internal::GetCapturedStdout() + errors.text();
    }

    Capture out{cp_outputstream};
    Capture err{cp_errorstream};
};

}  // namespace zarel::test
