// Shell variables: the settings of the whole front end and the values that scripts work with.
#pragma once

#include <optional>
#include <string_view>

#include "shell/value.h"
#include "shell/words.h"

namespace zarel {

// Sets a variable. A boolean exists only while it is true, so false removes it. The front end may refuse the value,
// take it over or keep it with the current circuit.
void cp_vset(std::string_view name, ShellValue value);
void cp_remvar(std::string_view name);

// Takes the variable out of the current circuit's options, and puts it at their head when there is a new value.
void replaceCircuitVariable(const std::string& name, const ShellValue* value);

// The shell's own variable of that name, or null. Variables of plots and circuits are not searched.
const ShellValue* findVariable(std::string_view name);

// The variable as an int, a double, a std::string or a ShellList; none when it is unset or does not convert. Integers
// and reals convert to each other and to strings. A string comes without its surrounding double quotes.
template <class T>
std::optional<T> cp_getvar(std::string_view name);

// The variable as an int; the fallback while it is unset, does not convert, or is less than the least value.
int settingAtLeast(std::string_view name, int least, int fallback);

// An integer, or a real truncated toward zero and held within the range of an int; none for the other types.
std::optional<int> integerOf(const ShellValue& value);

// Whether the variable is set as a boolean. One of another type does not count.
bool cp_getflag(std::string_view name);

// The value as words: "true", an integer, a real in six digits, a string, or the words of every element of a list.
WordChain cp_varwl(const ShellValue& value);

// The words of the value joined by blanks, those of a list between "( " and " )", as `set` takes a list. Each word may
// first be put in the form that a reader needs.
std::string valueText(const ShellValue& value, std::string (*wordForm)(const std::string& word) = nullptr);

// What a word stands for in `set`: a real when it is a number with nothing but unit letters after it, else a string.
ShellValue parseValue(std::string_view word);

// The settings "name", "name = value" and "name = ( element ... )" in the words, the last one first. After an error,
// which is reported, there are none.
std::vector<ShellVariable> cp_parsesetargs(const WordChain& words);

// Prints the variables of the shell, the current plot and the current circuit.
void cp_listvars();

void com_set(const WordChain& args);
void com_unset(const WordChain& args);
void com_shift(const WordChain& args);

}  // namespace zarel
