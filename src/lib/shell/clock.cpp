#include "shell/clock.h"

#include <array>
#include <chrono>
#include <ctime>

namespace zarel {

namespace {

std::chrono::steady_clock::time_point startTime;

}  // namespace

void ft_starttime() {
    startTime = std::chrono::steady_clock::now();
}

double OUTelapsed() {
    using namespace std::chrono;
    return duration<double>(duration_cast<milliseconds>(steady_clock::now() - startTime)).count();
}

std::string ft_datetext() {
    const std::time_t now = std::time(nullptr);
    std::array<char, 64> text;
    return {text.data(), std::strftime(text.data(), text.size(), "%a %b %e %H:%M:%S  %Y", std::localtime(&now))};
}

}  // namespace zarel
