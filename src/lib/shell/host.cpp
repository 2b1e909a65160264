#include "shell/host.h"

#include <unordered_map>

namespace zarel {

namespace {

ShellHost installed;
std::unordered_map<std::string_view, const CommandRecord*> commandsByName;

}  // namespace

const ShellHost& shellHost() {
    return installed;
}

void installShellHost(const ShellHost& host) {
    installed = host;
    commandsByName.clear();
    for (const CommandRecord& command : host.commands) commandsByName.emplace(command.name, &command);
}

const CommandRecord* findCommand(std::string_view name) {
    const auto found = commandsByName.find(name);
    return found == commandsByName.end() ? nullptr : found->second;
}

}  // namespace zarel
