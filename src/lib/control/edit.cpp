#include "control/edit.h"

#include <unistd.h>

#include <cstdlib>

#include "control/circuits.h"
#include "control/listing.h"
#include "control/runs.h"
#include "control/source.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/system.h"
#include "shell/variables.h"
#include "util/scope.h"

namespace zarel {
namespace {

std::string editorCommand() {
    if (std::optional<std::string> editor = cp_getvar<std::string>("editor")) return *editor;
    if (const char* editor = std::getenv("EDITOR"); editor && *editor) return editor;
    return environment.editor.empty() ? "vi" : environment.editor;
}

// The file name as one argument, in which neither the command interpreter nor the editor can see anything else.
std::string asFileArgument(std::string_view name) {
    std::string quoted = name.starts_with('-') || name.starts_with('+') ? "'./" : "'";
    for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool inp_runeditor(std::string_view name) {
    return cp_runsystem(editorCommand() + " " + asFileArgument(name));
}

// These tell whether the result of the editing has been loaded.

bool editFile(const std::string& name) {
    return inp_runeditor(name) && inp_loadnamed(name, sourcePath(), LoadAs::Circuit);
}

bool editInTemporaryFile(std::string_view text) {
    const char* directory = std::getenv("TMPDIR");
    std::string name = txt_format("%s/zrXXXXXX", directory && *directory ? directory : "/tmp");
    const auto fail = [&] {
        printSystemError(name);
        return false;
    };
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) return fail();
    const ScopeExit removal([&] { unlink(name.c_str()); });

    File file(fdopen(descriptor, "w"));
    if (!file) throw std::bad_alloc();
    writeText(file.get(), text);
    if (!closeFile(std::move(file))) return fail();
    if (!inp_runeditor(name)) return false;

    file.reset(std::fopen(name.c_str(), "r"));
    if (!file) return fail();
    inp_loaddeck(file.get(), LoadAs::Circuit);
    return true;
}

bool editCurrentCircuit() {
    const LoadedCircuit* circuit = ft_currentcircuit;
    if (!circuit) return editInTemporaryFile("ZAREL 3 test deck\n");
    if (!circuit->fileName.empty()) return editFile(circuit->fileName);

    printErr("Warning: editing a temporary file -- circuit not saved\n");
    return editInTemporaryFile(reloadableText(circuit->deck.lines(), circuit->optionLines));
}

}  // namespace

void com_edit(const WordChain& args) {
    const ScopedValue reading(runMode.interactive, false);
    if (!(args.empty() ? editCurrentCircuit() : editFile(word_unquote(args.front())))) return;
    if (cp_readreply("run circuit? ", stdin).value_or("").starts_with('n')) return;
    printOut("running circuit\n");
    com_run({});
}

}  // namespace zarel
