// Aliases: a command word that stands for other words. History references in an alias refer to the command in which
// it is used.
#pragma once

#include <string_view>

#include "shell/marked.h"

namespace zarel {

// The line with the alias of each of its commands expanded; no words after an error.
MarkedWords cp_aliassubst(const MarkedWords& line);

void cp_aliasdefine(const std::string& name, WordChain body);

// The body of an alias, or null.
const WordChain* findAlias(std::string_view name);

void com_alias(const WordChain& args);
void com_unalias(const WordChain& args);

}  // namespace zarel
