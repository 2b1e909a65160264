/*
 * Exercises name lookup, scales, shapes, types and display of vectors, and the naming, switching
 * and destruction of plots. The fixture cases define vectors in the current plot, run a lookup or
 * a shell command on them, and compare the result or the captured text. Creating or destroying a
 * plot changes which one is current, so the order of the statements decides where a vector lands
 * and what a bare name finds. The sample storage and the vector list are also tested on their own
 * objects, without a plot.
 */
#include "data/commands/types.h"
#include "data/hooks.h"
#include "results_fixture.h"

namespace zarel::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

using Vectors = ResultsTest;
using Plots = ResultsTest;

// plot_link makes the new plot the current one, so every later define() goes into it until another
// plot takes over.
PlotRef newPlot(std::string_view longName) {
    plot_link(plot_create(longName, "title"));
    return currentPlot();
}

// A name matches whatever its case, with or without v(), and behind an abbreviated plot name. Only
// a lower-case i() asks for the branch current: "i(vcc)" gives vcc#branch, while "I(vcc)" is
// treated like "x(vcc)" and gives vcc.
TEST_F(Vectors, AreFoundByEveryFormOfTheirName) {
    for (const char* name : {"V(1)", "vcc", "vcc#branch", "a.b"}) define(name, {0});
    const std::pair<const char*, const char*> cases[] = {
        {"v(1)", "V(1)"},         {"1", "V(1)"},     {"VCC", "vcc"}, {"v(vcc)", "vcc"}, {"x(vcc)", "vcc"},
        {"i(vcc)", "vcc#branch"}, {"I(vcc)", "vcc"}, {"a.b", "a.b"}, {"unk.1", "V(1)"},
    };
    // ElementsAre with one name also rejects extra matches, so "i(vcc)" must not give vcc as well.
    for (const auto& [typed, name] : cases) EXPECT_THAT(namesOf(vec_fetch(typed)), ElementsAre(name)) << typed;
    // There is no 1#branch, so "i(1)" must not fall back to V(1); unclosed, empty and bare forms
    // find nothing.
    for (const char* typed : {"i(1)", "v(vcc", "v()", "", "@"}) EXPECT_THAT(vec_fetch(typed), IsEmpty()) << typed;
}

TEST_F(Vectors, LookupsReachOtherPlotsAndAlwaysGiveTheStoredVector) {
    const PlotRef tran = newPlot("Transient Analysis");
    const VectorRef first = define("x", {1});
    newPlot("AC Analysis");
    const VectorRef second = define("x", {2});
    // A lookup in a named plot falls back to the constant plot, which is why "tran.only_constant"
    // finds this vector below. The wildcard "all." has no such fallback and complains instead.
    const VectorRef constant = vec_new({.name = "only_constant", .permanent = true, .plot = constantPlot()});

    // A bare "all" covers the current plot alone, so the x of the transient plot is missing here.
    EXPECT_THAT(vec_fetch("all"), ElementsAre(second));
    EXPECT_EQ(stored("x"), second);
    EXPECT_EQ(stored(tran->shortName + ".x"), first);
    EXPECT_EQ(stored("tran.only_constant"), constant);
    EXPECT_THAT(vec_fetch("all.x"), ElementsAre(second, first));  // ac before tran
    EXPECT_THAT(vec_fetch("all.only_constant"), IsEmpty());
    EXPECT_EQ(err.text(), "Error: plot wildcard (name only_constant) matches nothing\n");
    // The constant plot refuses to be destroyed, so the fixture's clean-up would leave this vector
    // to later tests.
    vec_free(*constant);
}

// Runs of digits compare as numbers, so v(2) precedes v(10). The two long numbers differ in their
// last digit only, which a double could not tell apart, and the leading zero of the second must
// not move it forward.
TEST_F(Vectors, SortWithNumbersByValue) {
    const WordChain sorted{"a", "v(2)", "v(10)", "v9", "v99999999999999999998", "v099999999999999999999", "va"};
    for (const std::string& name : sorted) define(name, {0});
    EXPECT_EQ(namesOf(vec_fetch("all")), sorted);
    EXPECT_EQ(txt_natcmp("x007y", "x7y"), 0);
}

// A real vector keeps one element in place and moves to shared storage with its second, or with an edit.
TEST(Samples, KeepOneRealInPlaceAndCopyOnEdit) {
    Samples grown;
    EXPECT_TRUE(grown.isReal());
    EXPECT_EQ(grown.size(), 0u);
    grown.push_back(1.5);
    // The copy is taken while the element is still in place; the push that follows must move
    // `grown` to shared storage without touching it.
    const Samples one = grown;
    grown.push_back(2.5);
    EXPECT_THAT(one.real(), ElementsAre(1.5));
    EXPECT_THAT(grown.real(), ElementsAre(1.5, 2.5));

    Samples edited = one;
    edited.edit<double>().push_back(3);
    EXPECT_THAT(edited.real(), ElementsAre(1.5, 3));
    EXPECT_THAT(one.real(), ElementsAre(1.5));
    EXPECT_THAT(Samples(std::vector{4.0}).slice(0, 1).real(), ElementsAre(4));

    // A Samples is real by default, so a complex one has to start from a vector of Complex, even
    // an empty one.
    Samples complex(std::vector<Complex>{});
    complex.push_back(Complex(1, 2));
    EXPECT_FALSE(complex.isReal());
    EXPECT_THAT(complex.complex(), ElementsAre(Complex(1, 2)));
}

TEST_F(Vectors, DeviceParametersBecomeNumbers) {
    // Empty hooks stand for a shell without a circuit. The scope guard keeps the hooks set below
    // from outlasting the test.
    const ScopedValue restore(dataHooks, {});
    EXPECT_THAT(vec_fetch("@r1[m]"), IsEmpty());
    EXPECT_EQ(err.text(), "Error: No circuit loaded.\n");

    dataHooks.hasCircuit = [] { return true; };
    // A name without brackets arrives with no parameter and answers 7. A true flag becomes 1, and
    // text has no number to become, so "@d1[model]" finds nothing.
    dataHooks.queryParameter = [](std::string_view, std::optional<std::string_view> parameter) {
        return std::optional(!parameter ? ShellValue(7) : parameter == "off" ? ShellValue(true) : std::string("text"));
    };
    EXPECT_THAT(reals(*stored("@totiter")), ElementsAre(7));
    EXPECT_THAT(reals(*stored("@d1[off]")), ElementsAre(1));
    EXPECT_THAT(vec_fetch("@d1[model]"), IsEmpty());
}

TEST_F(Vectors, ReleasedScalesLeaveNoReferenceBehind) {
    const PlotRef first = currentPlot();
    define("time", {0});
    define("own", {0});
    define("a", {0})->setScale(stored("own"));
    // The removal ignores case and passes over an unknown name in silence, as the empty error text
    // at the end confirms. It takes away both the plot's default scale, time, and the scale that a
    // refers to.
    com_unlet({"TIME", "own", "nosuch"});
    vec_gc();
    EXPECT_EQ(first->scale(), stored("a"));
    EXPECT_TRUE(stored("a")->details->scale.expired());

    const PlotRef second = newPlot("other");
    define("b", {0});
    define("c", {0});
    // The second plot borrows a scale that lives in the first. Once the first is destroyed it must
    // fall back to a vector of its own, here c, the newest.
    second->setScale(first->scale());
    plot_destroy(first);
    EXPECT_EQ(second->scale(), stored("c"));
    EXPECT_EQ(err.text(), "");
}

TEST_F(Vectors, TransposeAndUnfoldByTheirLastDimensions) {
    const VectorRef cube = define("a", ramp(12));
    cube->setDimensions({2, 2, 3});
    // The shape is two matrices of 2 by 3. The first, 0 1 2 over 3 4 5, becomes 0 3, 1 4, 2 5, and
    // the second is turned in the same way behind it.
    vec_swaplastdims(*cube);
    EXPECT_THAT(cube->shape(), ElementsAre(2, 3, 2));
    EXPECT_THAT(reals(*cube), ElementsAre(0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11));

    cube->details.edit().colorName = "red";
    const VectorChain rows = vec_unfold(cube);
    EXPECT_THAT(namesOf(rows), ElementsAre("a[0][0]", "a[0][1]", "a[0][2]", "a[1][0]", "a[1][1]", "a[1][2]"));
    // Row 4 is a[1][1] and starts at element 4 * 2 = 8 of the transposed data, which holds 7 and
    // 10.
    EXPECT_THAT(reals(*rows[4]), ElementsAre(7, 10));
    // The rows are copies that lose the shape and the colour; the vector keeps its own.
    EXPECT_TRUE(rows[4]->shape().empty());
    EXPECT_EQ(rows[4]->details->colorName, "");
    EXPECT_THAT(cube->shape(), ElementsAre(2, 3, 2));
    EXPECT_EQ(cube->details->colorName, "red");
}

TEST_F(Vectors, DisplayShowsEveryAttribute) {
    const VectorRef scale = define("t", {0, 1});
    replaceVector(
        {.name = "m",
         .type = VectorType::Voltage,
         .grid = GridKind::Smith,
         .plotStyle = PlotStyle::Comb,
         .details =
             VectorDetails{.shape = {2, 3}, .scale = scale, .lowerLimit = -1, .upperLimit = 2.5, .colorName = "red"},
         .data = std::vector<Complex>(6)});
    // A quoted name is accepted, and the unknown one goes to the error stream without stopping the
    // rest. The limits shown are those set on the vector, not the extremes of its data, which is
    // all zeros.
    com_display({"\"m\"", "nosuch", "t"});
    EXPECT_EQ(out.text(),
              "    m                   : voltage, complex, 6 long, min = -1, max = 2.5, grid = smith (xformed), "
              "plot = comb, color = red, scale = t, dims = [2,3]\n"
              "    t                   : notype, real, 2 long [default scale]\n");
    EXPECT_EQ(err.text(), "Error: no such vector as nosuch.\n");
}

TEST_F(Vectors, TakeTypesThatTheUserDefines) {
    define("a", {0});
    EXPECT_EQ(complaintsOf(com_deftype, "v charge C"), "");
    // Defining a known type again, in any case, replaces its unit but keeps the first spelling of
    // its name. com_settype, in contrast, wants that exact spelling.
    EXPECT_EQ(complaintsOf(com_deftype, "V CHARGE As"), "");
    EXPECT_EQ(complaintsOf(com_deftype, "q charge As"), "Error: missing 'p' or 'v' argument\n");
    EXPECT_EQ(complaintsOf(com_settype, "CHARGE a"), "Error: no such type as 'CHARGE'\n");
    // The missing b is reported, yet a still gets its type.
    EXPECT_EQ(complaintsOf(com_settype, "charge b a"), "Error: no such vector b.\n");
    EXPECT_EQ(vtype_name(stored("a")->type), "charge");
    EXPECT_EQ(vtype_units(stored("a")->type), "As");
}

// The order of the patterns matters: "AC Operating Point" also contains AC but must become op. A
// long name without a known pattern gives unknown.
TEST_F(Plots, AreNamedByTheFirstPatternInTheirLongName) {
    com_deftype({"p", "eye", "diagram"});
    const std::pair<const char*, const char*> cases[] = {
        {"AC Operating Point", "op"}, {"DC transfer characteristic", "dc"},
        {"Pole-Zero Analysis", "pz"}, {"Transfer Function", "tf"},
        {"Eye Diagram", "eye"},       {"mine", "unknown"},
    };
    for (const auto& [longName, kind] : cases) {
        EXPECT_THAT(newPlot(longName)->shortName, testing::MatchesRegex(std::string(kind) + "[0-9]+"));
    }
    EXPECT_TRUE(plot_nameprefix("tran", "tran12"));
    // A prefix may leave out the whole number but not end inside it, or "tran1" would also select
    // tran12.
    EXPECT_FALSE(plot_nameprefix("tran1", "tran12"));
}

TEST_F(Plots, HandTheCurrentPlaceToANeighbourWhenDestroyed) {
    const PlotRef oldest = currentPlot();
    define("mine", {0});
    const PlotRef middle = newPlot("Transient Analysis");
    const PlotRef newest = newPlot("AC Analysis");
    EXPECT_THAT(cp_kwwords(KeywordClass::Vectors), ElementsAre("all"));

    com_setplot({"tran"});
    EXPECT_EQ(currentPlot(), middle);
    // Without arguments the current plot is destroyed, here the middle one, and its newer
    // neighbour takes over.
    com_destroy({});
    EXPECT_EQ(currentPlot(), newest);
    // Completion offers the plots that are left, and nothing piles up over rounds of runs and destroys.
    EXPECT_THAT(cp_kwwords(KeywordClass::Plots), Contains(newest->shortName));
    EXPECT_THAT(cp_kwwords(KeywordClass::Plots), Not(Contains(middle->shortName)));
    // com_destroy wants the full short name, so "ac" fails although com_setplot accepts such
    // abbreviations. The two failures do not keep the third plot from being destroyed.
    EXPECT_EQ(complaintsOf(com_destroy, "ac const " + newest->shortName),
              "Error: no such plot ac\nError: can't destroy the constant plot\n");
    EXPECT_EQ(complaintsOf(com_setplot, "tran"), "Error: no such plot named tran\n");
    EXPECT_EQ(currentPlot(), oldest);
    EXPECT_THAT(cp_kwwords(KeywordClass::Vectors), ElementsAre("all", "mine"));
}

TEST_F(Plots, KeepTheirVectorsNewestFirstThroughAnyRemovalsAndAdditions) {
    // A plain list of the same vectors, newest first, says what the plot's list must hold after each step.
    VectorList list;
    std::vector<VectorRef> expected;
    int made = 0;
    // Names repeat on purpose: every fourth vector is Twin and the others run through v0 to v6. v9
    // never occurs and tests the miss.
    const auto add = [&] {
        const int i = made++;
        const VectorRef vector =
            std::make_shared<Vector>(Vector{.name = i % 4 == 0 ? "Twin" : txt_format("v%d", i % 7)});
        list.add(vector);
        expected.insert(expected.begin(), vector);
    };
    // `expected` is newest first, so the first hit is the newest namesake.
    const auto newestNamed = [&](std::string_view name) {
        const auto found =
            std::ranges::find_if(expected, [&](const VectorRef& v) { return txt_ciequal(v->name, name); });
        return found == expected.end() ? nullptr : *found;
    };
    const auto check = [&] {
        EXPECT_EQ(std::vector<VectorRef>(list.begin(), list.end()), expected);
        EXPECT_EQ(list.size(), expected.size());
        for (const char* name : {"twin", "TWIN", "v1", "V6", "v3", "v9"}) {
            EXPECT_EQ(list.find(name), newestNamed(name)) << name;
        }
        if (!expected.empty()) {
            EXPECT_EQ(list.front(), expected.front());
        }
    };
    // The list goes first, because `expected` still owns the vector and its places are still those
    // of the list.
    const auto remove = [&](std::size_t place) {
        list.remove(*expected[place]);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(place));
        check();
    };

    // Twelve vectors match the twelve places below, each of which lies within what is left at its
    // turn.
    for (int i = 0; i < 12; ++i) add();
    // The oldest, one in the middle, the newest, and then enough to make the gaps close more than once.
    for (const std::size_t place : {11, 5, 0, 3, 3, 3, 0, 2, 0, 1, 0, 0}) remove(place);
    EXPECT_TRUE(list.empty());

    // Many namesakes, with removals between additions, so that the list grows past its room several times.
    for (int round = 0; round < 6; ++round) {
        // After each removal the rest moves up by one, so steps of 4 take every fifth vector. The
        // first round removes 0, 5 and 10 of its 15 and leaves 12.
        for (int i = 0; i < 15; ++i) add();
        check();
        for (std::size_t place = round % 3; place < expected.size(); place += 4) remove(place);
    }
    // Removal goes by identity: this one shares its name with stored vectors, and they must all
    // stay.
    list.remove(Vector{.name = "v1"});  // one that it does not hold
    check();
}

}  // namespace
}  // namespace zarel::test
