/*
 * Describes the shell's commands as rows of constant data: which function carries a command out,
 * what may complete its arguments, how many it takes, who asks for missing ones and what help
 * says. The named constants and small functions before the table make its positional rows
 * readable, and are evaluated at compile time. commandTable hands the rows out as a view, so
 * nothing here runs a command or changes state. A new command needs a row with its fields in the
 * order given at the head of the table.
 */
#include "control/command_table.h"

#include "control/alter.h"
#include "control/breakpoints.h"
#include "control/circuits.h"
#include "control/deck_loader.h"
#include "control/edit.h"
#include "control/help/commands.h"
#include "control/listing.h"
#include "control/quit.h"
#include "control/resources.h"
#include "control/runs.h"
#include "control/show.h"
#include "control/source.h"
#include "data/commands/compose.h"
#include "data/commands/diff.h"
#include "data/commands/files.h"
#include "data/commands/fourier.h"
#include "data/commands/let.h"
#include "data/commands/linearize.h"
#include "data/commands/plots.h"
#include "data/commands/print.h"
#include "data/commands/rearrange.h"
#include "data/commands/reshape.h"
#include "data/commands/types.h"
#include "data/expressions/user_functions.h"
#include "graphics/plot_commands.h"
#include "shell/aliases.h"
#include "shell/builtins.h"
#include "shell/evaluate.h"
#include "shell/history.h"
#include "shell/keywords.h"
#include "shell/prompters.h"
#include "shell/variables.h"

namespace zarel {

namespace {

// Gives a class a bit of its own, so that one int can hold several classes joined with |. A class
// with the value 3 becomes 1 << 3 = 8 and one with the value 5 becomes 32; together they are 40.
// Values must stay below the number of bits in an int, and whoever reads a mask must shift by the
// same value to test it.
constexpr int maskOf(KeywordClass kind) {
    return 1 << static_cast<int>(kind);
}

// What can complete an argument.
constexpr int files = maskOf(KeywordClass::Files);
// Offered for the first word of alias and for each word of unalias.
constexpr int aliases = maskOf(KeywordClass::Aliases);
// setcirc gives it as {circuits}, which fills just the first place and leaves the other three 0,
// as the command accepts one argument at most. setplot, setscale, edit and cd use the same short
// form for the same reason.
constexpr int circuits = maskOf(KeywordClass::Circuits);
// newhelp and oldhelp offer command names alone; help and tutorial offer them as part of
// `subjects`.
constexpr int commands = maskOf(KeywordClass::Commands);
// The class changes while the program runs: com_stop adds the number of a new breakpoint, and
// com_delete takes it out again or empties the class, so that delete offers numbers still in use.
constexpr int breakpoints = maskOf(KeywordClass::Breakpoints);
// For show, showmod and alter, whose arguments have names before a ":" and parameters after it.
// The mask covers every place, as the colon has no fixed one.
constexpr int devices = maskOf(KeywordClass::Devices);
constexpr int listings = maskOf(KeywordClass::Listings);
// For the run-control commands stop, trace, save and iplot. stop joins it with `stopWords`; the
// other three take plain names.
constexpr int nodes = maskOf(KeywordClass::Nodes);
// destroy offers plots everywhere and setplot for its one argument. diff takes two plots and then
// vectors, so its row spells out {plots, plots, vectors, vectors}: neither helper can express a
// change after the second argument.
constexpr int plots = maskOf(KeywordClass::Plots);
// Joined with `vectors` where a command takes plot arguments, since keywords such as xl and vs may
// stand between expressions. For plorax and hardcopy the pair starts at the second place, because
// the first is a file name.
constexpr int plotWords = maskOf(KeywordClass::PlotKeywords);
constexpr int resources = maskOf(KeywordClass::Resources);
// Used by stop alone, together with `nodes`: in `when v(1) > 5 after 10` words and node names have
// no fixed places, so both are offered in every one.
constexpr int stopWords = maskOf(KeywordClass::StopKeywords);
constexpr int functions = maskOf(KeywordClass::Functions);
constexpr int variables = maskOf(KeywordClass::Variables);
// Also stands in the rows of while, dowhile and if, whose conditions are expressions. cross has
// {vectors, 0, vectors, vectors}: its second argument is a number, and the 0 keeps vector names
// from being offered there.
constexpr int vectors = maskOf(KeywordClass::Vectors);
// goto offers it for its one argument. label offers nothing, since its word is a new one.
constexpr int labels = maskOf(KeywordClass::Labels);
constexpr int vectorTypeNames = maskOf(KeywordClass::VectorTypes);
// tutorial and help share both com_help and this mask, so a topic can be a command, a plot
// keyword, a resource or a variable.
constexpr int subjects = commands | plotWords | resources | variables;

// Spreads two masks over the four places of a completion entry. firstThen(files, vectors) gives
// {files, vectors, vectors, vectors}, which suits write with its file before the expressions. A
// first mask of 0 offers no class there: fourier begins with a frequency and foreach with a
// variable's name.
constexpr std::array<int, 4> firstThen(int first, int others) {
    return {first, others, others, others};
}

// For commands whose arguments are of one kind: each(nodes) is {nodes, nodes, nodes, nodes}. A
// bare {nodes} would fill the first place alone, so the two forms are not interchangeable.
constexpr std::array<int, 4> each(int classes) {
    return firstThen(classes, classes);
}

// Marks rows that belong to circuits and their analyses. status and delete have it too, though
// they work on the run-control lists. This field and the next are both bool, so swapping them in a
// row would still compile; the names make such a slip visible.
constexpr bool engine = true;
// For commands that work on plots, vectors or the shell itself, such as print, write and set.
constexpr bool noEngine = false;
constexpr bool listed = true;
// Keeps a command out of the short help, though its row still carries a text and a help level. The
// control keywords from while to goto all have it.
constexpr bool unlisted = false;
// Such a row has no function, so the handler must be tested before it is called. The other fields
// still count: foreach needs at least two arguments, and goto takes exactly one. cdump, which
// prints the control structures, has an ordinary handler.
constexpr std::nullptr_t keyword = nullptr;  // the evaluation loop deals with it

// clang-format off
constexpr CommandRecord table[] = {
    // name, handler, engine, short help, completion, help level, fewest and most arguments, prompter, help text
    {"let", com_let, noEngine, listed, each(vectors), Intermediate, 0, anyNumber, argprompt_vector,
     "varname = expr : Assign vector variables."},
    {"reshape", com_reshape, noEngine, listed, each(vectors), Intermediate, 1, anyNumber, argprompt_vector,
     "vector ... [ shape ] : change the dimensions of a vector."},
    {"define", com_define, noEngine, listed, firstThen(functions, vectors), Intermediate, 0, anyNumber, nullptr,
     "[[func (args)] stuff] : Define a user-definable function."},
    {"set", com_set, noEngine, listed, each(variables), Intermediate, 0, anyNumber, argprompt_set,
     "[option] [option = value] ... : Set a variable."},
    {"alias", com_alias, noEngine, unlisted, firstThen(aliases, circuits), Advanced, 0, anyNumber, nullptr,
     "[[word] alias] : Define an alias."},
    {"deftype", com_deftype, noEngine, unlisted, {}, Intermediate, 3, anyNumber, nullptr,
     "spec name pat ... : Redefine vector and plot types.\n"},
    {"plot", com_plot, noEngine, listed, each(vectors | plotWords), Beginner | WithPlots, 1, anyNumber, argprompt_plot,
     "expr ... [vs expr] [xl xlo xhi] [yl ylo yhi] : Plot things."},
    {"display", com_display, noEngine, listed, each(vectors), Beginner, 0, anyNumber, argprompt_display,
     ": Display vector status."},
    {"destroy", com_destroy, noEngine, unlisted, each(plots), Intermediate, 0, anyNumber, nullptr,
     "[plotname] ... : Throw away all the data in the plot."},
    {"setplot", com_setplot, noEngine, listed, {plots}, Intermediate, 0, 1, nullptr,
     "[plotname] : Change the current working plot."},
    {"setcirc", com_setcirc, engine, unlisted, {circuits}, Intermediate, 0, 1, nullptr,
     "[circuit name] : Change the current circuit."},
    {"setscale", com_setscale, noEngine, unlisted, {vectors}, Intermediate, 0, 1, nullptr,
     "[vecname] : Change default scale of current working plot."},
    {"transpose", com_transpose, noEngine, unlisted, each(vectors), Intermediate, 1, anyNumber, nullptr,
     "varname ... : Perform matrix transposition on multi-D vectors."},
    {"plorax", com_plorax, noEngine, unlisted, firstThen(files, vectors | plotWords), Intermediate, 1, anyNumber, nullptr,
     "file plotargs : Send plot to Plorax-11."},
    {"hardcopy", com_hardcopy, noEngine, listed, firstThen(files, vectors | plotWords), Intermediate, 0, anyNumber, nullptr,
     "file plotargs : Produce hardcopy plots."},
    {"asciiplot", com_asciiplot, noEngine, listed, each(vectors | plotWords), Intermediate, 1, anyNumber, nullptr,
     "plotargs : Produce ascii plots."},
    {"write", com_write, noEngine, listed, firstThen(files, vectors), Intermediate, 0, anyNumber, nullptr,
     "file expr ... : Write data to a file."},
    {"compose", com_compose, noEngine, unlisted, {}, Intermediate, 2, anyNumber, nullptr,
     "var parm=val ... : Compose a vector."},
    {"unlet", com_unlet, noEngine, unlisted, each(vectors), Intermediate, 1, anyNumber, nullptr,
     "varname ... : Undefine vectors."},
    {"print", com_print, noEngine, listed, each(vectors), Beginner, 1, anyNumber, argprompt_print,
     "[col] expr ... : Print vector values."},
    {"load", com_load, noEngine, listed, each(files), Beginner | WithoutPlots, 1, anyNumber, argprompt_load,
     "file ... : Load in data."},
    {"cross", com_cross, noEngine, listed, {vectors, 0, vectors, vectors}, Intermediate, 2, anyNumber, nullptr,
     "vecname number [ vector ... ] : Make a vector in a strange way."},
    {"undefine", com_undefine, noEngine, unlisted, each(functions), Intermediate, 0, anyNumber, nullptr,
     "[func ...] : Undefine a user-definable function."},
    {"op", com_op, engine, listed, {}, Intermediate, 0, anyNumber, nullptr,
     "[.op line args] : Determine the operating point of the circuit."},
    {"tf", com_tf, engine, listed, {}, Intermediate, 0, anyNumber, nullptr,
     "[.tf line args] : Do a transfer function analysis."},
    {"tran", com_tran, engine, listed, {}, Intermediate, 0, anyNumber, nullptr,
     "[.tran line args] : Do a transient analysis."},
    {"ac", com_ac, engine, listed, {}, Intermediate, 0, anyNumber, nullptr,
     "[.ac line args] : Do an ac analysis."},
    {"dc", com_dc, engine, listed, {}, Intermediate, 0, anyNumber, nullptr,
     "[.dc line args] : Do a dc analysis."},
    {"pz", com_pz, engine, unlisted, {}, Intermediate, 0, anyNumber, nullptr,
     "[.pz line args] : Do a pole / zero analysis."},
    {"sens", com_sens, engine, listed, {}, Intermediate, 0, anyNumber, nullptr,
     "[.sens line args] : Do a sensitivity analysis."},
    {"disto", com_disto, engine, unlisted, {}, Intermediate, 0, anyNumber, nullptr,
     "[.disto line args] : Do an distortion analysis."},
    {"noise", com_noise, engine, listed, {}, Intermediate, 0, anyNumber, nullptr,
     "[.noise line args] : Do a noise analysis."},
    {"listing", com_listing, engine, listed, each(listings), Intermediate, 0, anyNumber, nullptr,
     "[logical] [physical] [deck] : Print the current circuit."},
    {"edit", com_edit, engine, listed, {files}, Intermediate, 0, 1, nullptr,
     "[filename] : Edit a zarel deck and then load it in."},
    {"dump", com_dump, engine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Print a dump of the current circuit."},
    {"fourier", com_fourier, noEngine, listed, firstThen(0, vectors), Intermediate, 1, anyNumber, nullptr,
     "fund_freq vector ... : Do a fourier analysis of some data."},
    {"show", com_show, engine, unlisted, each(devices), Intermediate, 0, anyNumber, nullptr,
     "devices ... : parameters ... : Print out device summary."},
    {"showmod", com_showmod, engine, unlisted, each(devices), Intermediate, 0, anyNumber, nullptr,
     "models ... : parameters ... : Print out model summary."},
    {"alter", com_alter, engine, unlisted, each(devices), Intermediate, 0, anyNumber, nullptr,
     "devspecs : parmname value : Alter device parameters."},
    {"resume", com_resume, engine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Continue after a stop."},
    {"state", com_state, engine, unlisted, {}, Intermediate, 0, anyNumber, nullptr,
     "(unimplemented) : Print the state of the circuit."},
    {"stop", com_stop, engine, unlisted, each(nodes | stopWords), Intermediate, 0, anyNumber, nullptr,
     "[stop args] : Set a breakpoint."},
    {"trace", com_trace, engine, unlisted, each(nodes), Intermediate, 0, anyNumber, nullptr,
     "[all] [node ...] : Trace a node."},
    {"save", com_save, engine, unlisted, each(nodes), Intermediate, 0, anyNumber, nullptr,
     "[all] [node ...] : Save a zarel output."},
    {"iplot", com_iplot, engine, listed, each(nodes), Intermediate, 0, anyNumber, nullptr,
     "[all] [node ...] : Incrementally plot a node."},
    {"status", com_sttus, engine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Print the current breakpoints and traces."},
    {"delete", com_delete, engine, unlisted, each(breakpoints), Intermediate, 0, anyNumber, nullptr,
     "[all] [break number ...] : Delete breakpoints and traces."},
    {"step", com_step, engine, unlisted, {}, Intermediate, 0, 1, nullptr,
     "[number] : Iterate number times, or one."},
    {"reset", com_reset, engine, listed, {}, Intermediate, 0, 0, nullptr,
     ": Terminate a simulation after a breakpoint (formerly 'end')."},
    {"run", com_run, engine, listed, {}, Intermediate, 0, 1, nullptr,
     "[rawfile] : Run the simulation as specified in the input file."},
    {"azarel", com_azarel, noEngine, unlisted, each(files), Intermediate, 1, 2, nullptr,
     "file [outfile] : Run a zarel job asynchronously."},
    {"jobs", com_jobs, noEngine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Report on asynchronous zarel jobs."},
    {"rzarel", com_rzarel, noEngine, unlisted, each(files), Intermediate, 0, anyNumber, nullptr,
     "[input file] : Run a zarel job remotely."},
    {"bug", com_bug, noEngine, listed, {}, Intermediate, 0, 0, nullptr,
     ": Report a %s bug."},
    {"where", com_where, engine, listed, {}, Intermediate, 0, 0, nullptr,
     ": Print last non-converging node or device"},
    {"newhelp", com_newhelp, noEngine, listed, each(commands), Intermediate, 0, anyNumber, nullptr,
     "[command name] ... : help."},
    {"tutorial", com_help, noEngine, listed, each(subjects), Beginner, 0, anyNumber, nullptr,
     "[subject] ... : Hierarchical documentation browser."},
    {"help", com_help, noEngine, listed, each(subjects), Intermediate, 0, anyNumber, nullptr,
     "[subject] ... : Hierarchical documentation browser."},
    {"oldhelp", com_oldhelp, noEngine, listed, each(commands), Intermediate, 0, anyNumber, nullptr,
     "[command name] ... : Print help."},
    {"quit", com_quit, noEngine, listed, {}, Beginner, 0, 0, nullptr,
     ": Quit %s."},
    {"source", com_source, noEngine, listed, each(files), Intermediate, 1, anyNumber, nullptr,
     "file : Source a %s file."},
    {"shift", com_shift, noEngine, unlisted, {variables}, Intermediate, 0, 2, nullptr,
     "[var] [number] : Shift argv or the named list var to the left."},
    {"unset", com_unset, noEngine, unlisted, each(variables), Intermediate, 1, anyNumber, nullptr,
     "varname ... : Unset a variable."},
    {"unalias", com_unalias, noEngine, unlisted, each(aliases), Intermediate, 1, anyNumber, nullptr,
     "word ... : Undefine an alias."},
    {"history", com_history, noEngine, unlisted, {}, Intermediate, 0, 2, nullptr,
     "[-r] [number] : Print command history."},
    {"echo", com_echo, noEngine, unlisted, each(files), Intermediate, 0, anyNumber, nullptr,
     "[stuff ...] : Print stuff."},
    {"shell", com_shell, noEngine, listed, each(files), Intermediate, 0, anyNumber, nullptr,
     "[args] : Fork a shell, or execute the command."},
    {"rusage", com_rusage, noEngine, unlisted, each(resources), Intermediate, 0, anyNumber, nullptr,
     "[resource ...] : Print current resource usage."},
    {"cd", com_cd, noEngine, unlisted, {files}, Intermediate, 0, 1, nullptr,
     "[directory] : Change working directory."},
    {"version", com_version, noEngine, unlisted, {}, Intermediate, 0, anyNumber, nullptr,
     "[number] : Print the version number."},
    {"diff", com_diff, noEngine, unlisted, {plots, plots, vectors, vectors}, Intermediate, 0, anyNumber, nullptr,
     "plotname plotname [vec ...] : 'diff' two plots."},
    {"rehash", com_rehash, noEngine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Rebuild the unix command database."},
    {"while", keyword, noEngine, unlisted, each(vectors), Intermediate, 1, anyNumber, nullptr,
     "condition : Execute while the condition is true."},
    {"repeat", keyword, noEngine, unlisted, {}, Intermediate, 0, 1, nullptr,
     "[number] : Repeat number times, or forever."},
    {"dowhile", keyword, noEngine, unlisted, each(vectors), Intermediate, 1, anyNumber, nullptr,
     "condition : Execute while the condition is true."},
    {"foreach", keyword, noEngine, unlisted, firstThen(0, vectors), Intermediate, 2, anyNumber, nullptr,
     "variable value ... : Do once for each value."},
    {"if", keyword, noEngine, unlisted, each(vectors), Intermediate, 1, anyNumber, nullptr,
     "condition : Execute if the condition is true."},
    {"else", keyword, noEngine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Goes with if."},
    {"end", keyword, noEngine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": End a block."},
    {"break", keyword, noEngine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Break out of a block."},
    {"continue", keyword, noEngine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Continue a loop."},
    {"label", keyword, noEngine, unlisted, {}, Intermediate, 1, 1, nullptr,
     "word : Create someplace to go to."},
    {"goto", keyword, noEngine, unlisted, {labels}, Intermediate, 1, 1, nullptr,
     "word : Go to a label."},
    {"cdump", com_cdump, noEngine, unlisted, {}, Intermediate, 0, 0, nullptr,
     ": Dump the current control structures."},
    {"settype", com_settype, noEngine, unlisted, firstThen(vectorTypeNames, vectors), Intermediate, 2, anyNumber, nullptr,
     "type vec ... : Change the type of a vector."},
    {"strcmp", com_strcmp, noEngine, unlisted, {}, Intermediate, 3, 3, nullptr,
     "varname s1 s2 : Set $varname to strcmp(s1, s2)."},
    {"linearize", com_linearize, engine, unlisted, each(vectors), Intermediate, 0, anyNumber, nullptr,
     " [ vec ... ] : Convert plot into one with linear scale."},
};
// clang-format on

}  // namespace

// The view points at a constant array with static storage, so it stays valid for the whole run and
// can be kept without copying the rows. Its length comes from the array, so an added row is
// counted by itself. The help texts of bug, quit and source contain a %s, which has to be filled
// in when they are printed.
std::span<const CommandRecord> commandTable() {
    return table;
}

}  // namespace zarel
