// Finding the program's own files.
#include <cstdlib>
#include <filesystem>

#include "shell/settings.h"
#include "util/text.h"

namespace zarel {

namespace {

// The library lies beside the executable in the build tree, and in <prefix>/lib/zarel once it is installed.
std::string libraryDirectory() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path home = fs::read_symlink("/proc/self/exe", ignored).parent_path();
    const fs::path installed = home.parent_path() / "lib" / "zarel";
    return fs::is_directory(installed, ignored) ? installed : home / "lib";
}

std::vector<std::string> splitAtBlanks(std::string_view text) {
    std::vector<std::string> words;
    while (!(text = txt_skipspace(text)).empty()) {
        words.emplace_back(text.substr(0, text.find_first_of(" \t")));
        text.remove_prefix(words.back().size());
    }
    return words;
}

}  // namespace

std::string env_setting(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    return value ? value : fallback;
}

void env_loadpaths() {
    const std::string library = env_setting("ZAREL_LIB_DIR", libraryDirectory());
    const char* scripts = std::getenv("ZAREL_SCRIPTS");
    environment = {
        .newsFile = env_setting("ZAREL_NEWS", library + "/news"),
        .helpDirectory = env_setting("ZAREL_HELP_DIR", library + "/helpdir"),
        .scriptDirectories = scripts ? splitAtBlanks(scripts) : std::vector{library + "/scripts"},
        .editor = env_setting("ZAREL_EDITOR", environment.editor),
    };
}

}  // namespace zarel
