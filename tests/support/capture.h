// Collects what the code under test prints.
#pragma once

#include <string>

#include "util/scope.h"
#include "util/streams.h"

namespace zarel::test {

// Takes the place of a current stream, such as cp_errorstream, while it lives.
class Capture {
public:
    explicit Capture(std::FILE*& stream) : file_(std::tmpfile()), redirection_(stream, file_.get()) {}

    // Everything printed so far.
    std::string text() const;

private:
    File file_;
    ScopedValue<std::FILE*> redirection_;
};

}  // namespace zarel::test
