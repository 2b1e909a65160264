#include "shell/errors.h"

#include <cstdlib>

#include "util/streams.h"

namespace zarel {

void ft_internalerr(std::string_view text) {
    printTo(stderr, "internal error:  %s\n", text);
}

void ft_externalerr(std::string_view text) {
    printTo(stderr, "external error:  %s\n", text);
}

void ft_fatal() {
    std::exit(EXIT_FAILURE);
}

}  // namespace zarel
