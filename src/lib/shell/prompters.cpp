/*
 * Gets an argument from the user when a command came without one, and runs the command with the
 * reply.
 */
#include "shell/prompters.h"

#include "shell/input.h"
#include "shell/line.h"

namespace zarel {

namespace {

// The whole reply is one word, blanks included.
void argprompt_common(std::string_view question, const WordChain& args, const CommandRecord& command) {
    // With arguments present the handler is not run here either.
    if (!args.empty()) return;
    // At the end of the input there is no reply, and the command does not run.
    if (const std::optional<std::string> reply = cp_askfor(question)) command.handler(cp_expandline({*reply}));
}

}  // namespace

void argprompt_variable(const WordChain& args, const CommandRecord& command) {
    argprompt_common("which variable", args, command);
}

void argprompt_vector(const WordChain& args, const CommandRecord& command) {
    argprompt_common("which vector", args, command);
}

// Asks nothing and runs the handler even without arguments.
void argprompt_load(const WordChain& args, const CommandRecord& command) {
    command.handler(args);
}

void argprompt_display(const WordChain&, const CommandRecord&) {}

}  // namespace zarel
