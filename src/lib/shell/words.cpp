#include "shell/words.h"

namespace zarel {

std::string wlist_join(std::span<const std::string> words) {
    std::string line;
    for (const std::string& word : words) {
        if (&word != words.data()) line += ' ';
        line += word;
    }
    return line;
}

std::string word_unquote(std::string_view text) {
    if (text.starts_with('"')) text.remove_prefix(1);
    if (text.ends_with('"')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace zarel
