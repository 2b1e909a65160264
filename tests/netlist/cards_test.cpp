// Element, model and dot cards: what they build, and what they say when they cannot.
#include <gmock/gmock.h>

#include "engine/simulator.h"
#include "netlist/decks.h"
#include "netlist/parse.h"
#include "support/capture.h"
#include "support/deck_runner.h"

namespace zarel::test {
namespace {

constexpr std::string_view badValue = "parameter value out of range or the wrong type\n";
constexpr std::string_view badParam = "No such parameter on this device\n";

// These follow the lines of each case, and the text starts with a newline that ends the last of
// those lines. The name dm is given twice, first to a diode and then to a resistor: the first must
// win, and the second must pass without a message.
constexpr std::string_view modelCards = R"(
.model rm r rsh=10
.model cm c cj=1
.model dm d
.model dm r
.model sm sw
.model wm csw
.model mm pmos level=3
.model qm pnp
.model jm njf
.model zm nmf
.model um urc
.model om ltra r=1 l=1n c=1p len=1
)";

// "type model node..." of the instance of that name.
std::string describe(TestCircuit& circuit, std::string_view name) {
    // Instances are reached only through their models, so every model of every type is walked. An
    // element that names no model hangs under a default one, which is why "Resistor R a b" has R
    // as its model name.
    const SimCircuit& ckt = circuit.circuit();
    for (const ModelList& models : ckt.models) {
        for (const auto& model : models) {
            for (const DeviceInstance* instance : model->instances) {
                if (instance->name.text() != name) continue;
                std::string text = txt_format("%s %s", typeOf(*model).name, model->name);
                for (std::size_t i = 0; i < typeOf(*model).terminalNames.size(); ++i) {
                    text += txt_format(" %s", CKTequationName(ckt, instance->terminals[i]));
                }
                return text;
            }
        }
    }
    // A text that no instance can give, so a case can expect that nothing was built.
    return "none";
}

TEST(ElementCards, BuildTheirInstance) {
    // A case without a keyword leaves it empty and the value 0, and then only the description is
    // checked.
    struct Case {
        std::string_view lines;
        std::string_view instance;
        std::string_view keyword;
        double value;
    };
    // The cases cover the forms a card may take: a value before or after the model or behind its
    // keyword, and nodes set apart by brackets and commas. A transistor with three nodes gets
    // ground as its fourth, so "q a b c qm 2" ends in 0. In the last case the resistor stands
    // after .end and must not be built.
    const Case cases[]{
        {"b a b v=1", "ASRC B a b"},
        {"c a b 2p ic=1", "Capacitor C a b", "capacitance", 2e-12},
        {"c a b cm 2p", "Capacitor cm a b", "capacitance", 2e-12},
        {"c a b capacitance 2p", "Capacitor C a b", "capacitance", 2e-12},
        {"d a b dm 3 off", "Diode dm a b", "area", 3},
        {"e (a b) (c,d) 3", "VCVS E a b c d", "gain", 3},
        {"f a b v1 3", "CCCS F a b", "gain", 3},
        {"g a b c d 3", "VCCS G a b c d", "gain", 3},
        {"h a b v1 3", "CCVS H a b", "gain", 3},
        {"i a b 3 ac 1", "Isource I a b", "dc", 3},
        {"k l1 l2 0.5", "mutual K", "coefficient", 0},  // M, which no prepare has made yet
        {"j a b c jm 2", "JFET jm a b c", "area", 2},
        {"l a b 3m", "Inductor L a b", "inductance", 3e-3},
        {"m a b c d mm l=2u w=3u", "Mos3 mm a b c d", "w", 3e-6},
        {"o a b c d om", "LTRA om a b c d"},
        {"q a b c qm 2", "BJT qm a b c 0", "area", 2},
        {"q a b c d qm", "BJT qm a b c d"},
        {"r a b 3k", "Resistor R a b", "resistance", 3e3},
        {"r a b 3k rm", "Resistor rm a b", "resistance", 3e3},
        {"r a b rm l=2", "Resistor rm a b", "l", 2},
        {"r a b 3k temp=50", "Resistor R a b", "temp", 50},
        {"s a b c d sm on", "Switch sm a b c d"},
        {"t a b c d z0=75 td=1n", "Tranline T a b c d", "z0", 75},
        {"u a b c um l=1u", "URC um a b c", "l", 1e-6},
        {"v a b dc 3 sin(0 1 1k)", "Vsource V a b", "dc", 3},
        {"w a b v1 wm", "CSwitch wm a b"},
        {"z a b c zm 3", "MES zm a b c", "area", 3},
        {".end\nr a b 1", "none"},
    };
    for (const auto& [lines, instance, keyword, value] : cases) {
        TestCircuit circuit(txt_format("%s\n%s", lines, modelCards));
        // The instance is named by the first letter of the card. The .end case starts with a dot,
        // so it asks for the r that follows.
        const std::string_view name = lines.starts_with('.') ? "r" : lines.substr(0, 1);
        EXPECT_TRUE(ranCleanly(circuit.result()));
        // This is an ASSERT because the parameter is asked of this instance next, which makes no
        // sense if it was not built.
        ASSERT_EQ(describe(circuit, name), instance) << lines;
        if (keyword.empty()) continue;
        EXPECT_TRUE(isNear(circuit.result(), circuit.ask(name, keyword), value));
    }
}

TEST(ElementCards, KeywordAfterAResistanceIsNoModel) {
    // The word after 10k must not be taken for a model name. 1 V across 10k gives 100 uA, negative
    // because it flows out of the source's positive node. The card with tc1 draws an unknown
    // parameter message, as the Cards test below shows, yet its value still counts, so the run is
    // not required to be clean.
    for (const std::string_view keyword : {"temp=50", "temp 50", "tc1=0.001"}) {
        const DeckResult result = runDeck(txt_format("v1 1 0 1\nr1 1 0 10k %s\n.op", keyword));
        EXPECT_TRUE(isNear(result, result.value("i(v1)"), -100e-6));
    }
}

TEST(ElementCards, LineWithoutAllItsNodesLeavesNothing) {
    TestCircuit circuit("v1 1 0 1\nr1 1 0 1\ne1 1 2 3\n.op");
    // The line has three of the four nodes that a voltage-controlled source needs. Neither the
    // instance nor nodes 2 and 3 may stay behind, so the plot holds only node 1 and the source's
    // branch current.
    EXPECT_EQ(describe(circuit, "e1"), "none");
    EXPECT_EQ(circuit.run().plot().names, (std::vector<std::string>{"1", "v1#branch"}));
}

// The messages of the first of the lines; the others must have none.
std::string messagesOf(std::string_view lines) {
    // The title is not among the circuit's lines, so the first of them is the card under test.
    // Nothing is run here: the messages come from reading the cards.
    const TestCircuit circuit(readText(txt_format("title\n%s%s", lines, modelCards)).deck);
    for (const DeckLine& line : std::span(circuit.lines()).subspan(1)) EXPECT_EQ(line.error(), "") << lines;
    return circuit.lines().front().error();
}

TEST(Cards, SayWhatIsWrongOnTheirOwnLine) {
    // Some cards may also write to the error stream; only the message kept on the line is
    // compared.
    const Capture ignored(cp_errorstream);
    // Messages on one line are joined by a newline. As most end in one themselves, a blank line
    // stands between the two for "d1 1 0 typo foo". A leading blank spoils the r1 card, while a
    // comment, an empty line or a model card after a tab passes. The model with foo=3 is used by
    // two diodes but reported once, with the name and the value each refused as a parameter. The
    // 1e20 points per decade do not fit an integer.
    const std::pair<std::string_view, std::string_view> cases[]{
        {"r1 1", "Error: too few nodes: r1 1\n"},
        {"r1 1 0 10k tc1=0.001", " unknown parameter (tc1) \n"},
        {"r1 1 0 10k typo", " unable to find definition of model typo - default assumed \n"},
        {"d1 1 0 typo foo",
         " unable to find definition of model typo - default assumed \n\n unknown parameter (foo) \n"},
        {"d1 1 0 rm", "incorrect model type"},
        {"m1 1 2 3 4 typo l=1u w=2u", " unable to find definition of model typo - default assumed \n"},
        {"m1 1 2 3 4 dm", "incorrect model type"},
        {"m1 1 2 3 4 mm 2", " error:  no unlabeled parameter permitted on mosfet\n"},
        {"m1 1 2 3 4 5 mm", "only level 9 K3SOI can have 5 nodes"},
        {"d1 1 0 x\n.model x d cond=1", badParam},
        {"b1 1 0 v=1+", badValue},
        {"x1 a b sub", " unknown device type - error \n"},
        {" r1 1 0 1k", " Warning: line begins with a blank - ignored \n"},
        {" * comment\n \n\t.model x d", ""},
        {".model x foo", "unknown model type foo - ignored\n"},
        {".model x npn level=5", "Only BJT levels 1 and 2 are supported in this binary\n"},
        {".model x njf level=2", "Device type JFET2 not available in this binary\n"},
        {".model x nmos level=11", "Only MOS device levels 1-14 and 60 are supported in this binary\n"},
        {".model x d level=7 foo=3\nd1 1 0 x\nd2 1 0 x",
         "unrecognized parameter (foo) - ignored\n\nunrecognized parameter (3) - ignored\n"},
        {".tran 1n", badValue},
        {".tran 1n 1u foo", " Error: unknown parameter on .tran - ignored\n"},
        {".dc v1 0 5", badValue},
        {".dc v1 0 5 1 v2", badValue},
        {".ac log 10 1 1k", badParam},
        {".pz 1 0 2 0 nodei pz", badParam},
        {".pz 1 0 2", "Not found\n\nNo such parameter on this device\n"},
        {".ac dec 1e20 1 1k", badValue},
        {".ac dec 10 0 1k", "parameter value out of range or the wrong type\nFrequency of 0 is invalid\n"},
        {".tf x(1) v1", "Syntax error: voltage or current expected.\n"},
        {".ic v(1)=1 i(2)=2", " Error: .ic syntax error.\n"},
        {".nodeset v", " Error: .nodeset syntax error.\n"},
        {".options totiter", " Error: unknown option - ignored\n"},
        {".option itl5=3 reltol=1m", " Warning: itl5 not yet implemented - ignored \n"},
        {".opt method=euler", "Warning:  can't set optione method\n"},
        {".width out=80", " Warning: obsolete control card - ignored \n"},
        {".sens v(1)", "Sensitivity unsupported.\n"},
        {".foo", " unimplemented control card - error \n"},
        {".noise i(1) v1 dec 1 1 1k", "bad syntax [.noise v(OUT) SRC {DEC OCT LIN} NP FSTART FSTOP <PTSPRSUM>]\n"},
    };
    for (const auto& [lines, messages] : cases) EXPECT_EQ(messagesOf(lines), messages) << lines;
}

TEST(Cards, WithNothingToSayLeaveTheirLinesWithoutNotes) {
    const TestCircuit circuit(
        readText("title\nr1 1 0 rm l=2u w=1u\n.model rm r rsh=10\nd1 1 0 dm\n.model dm d\nv1 1 0 1\n.op\n").deck);
    // A null pointer asks for more than an empty message: a quiet line must not even hold empty
    // notes. r1 and d1 come before their model cards, so using a model ahead of its definition
    // must be quiet too.
    for (const DeckLine& line : circuit.lines()) EXPECT_EQ(line.notes, nullptr) << line.text.view();
}

TEST(Cards, RepeatedNameSetsTheSameInstanceAgain) {
    TestCircuit circuit("r1 1 0 1k\nr1 2 0 2k");
    EXPECT_EQ(circuit.lines().back().error(), "Device already exists, existing one being used\n");
    // The second card moves the existing resistor to nodes 2 and 0 and sets 2k; it does not add
    // another.
    EXPECT_EQ(describe(circuit, "r1"), "Resistor R 2 0");
    EXPECT_EQ(circuit.ask("r1", "resistance"), 2e3);
}

// A level written as 2.0 is not read as 2. The fallback type is not available either, so the model
// card fails, and the element that uses it gets a message of its own. The capture starts before
// the circuit is built because the first message is written while the cards are read.
TEST(ModelCards, RefuseALevelThatIsNotWrittenPlainly) {
    const Capture output(cp_outputstream);
    const TestCircuit circuit(".model x nmos level=2.0\nd1 1 0 x");
    EXPECT_EQ(output.text(), "illegal argument to 'level' - KORM4 assumed\n");
    EXPECT_EQ(circuit.lines()[0].error(), "Device type KORM4 not available in this binary\n");
    EXPECT_EQ(circuit.lines()[1].error(), "Unknown device type for model x \n");
}

TEST(ModelCards, GiveMosfetsEachLevelThatTheProgramHas) {
    // No level at all means level 1. Brackets around the parameters and blanks around the equals
    // sign make no difference.
    const std::pair<std::string_view, std::string_view> cases[]{
        {"", "Mos1"},         {"level=2", "Mos2"},    {"(level=3 vto=1)", "Mos3"},
        {"level=4", "KORM1"}, {"level = 5", "KORM2"}, {"level=6", "Mos6"},
    };
    for (const auto& [level, type] : cases) {
        TestCircuit circuit(txt_format(".model mm nmos %s\nm1 d g s b mm l=2u w=3u", level));
        EXPECT_TRUE(ranCleanly(circuit.result()));
        EXPECT_EQ(describe(circuit, "m1"), txt_format("%s mm d g s b", type)) << level;
    }
    // A level without its device leaves a message on both lines: on the model card, and on the
    // element that then finds no type.
    const TestCircuit absent(".model mm pmos level=7\nm1 d g s b mm");
    EXPECT_EQ(absent.lines()[0].error(), "Device type MOS7 not available in this binary\n");
    EXPECT_EQ(absent.lines()[1].error(), "Unknown device type for model mm \n");
}

// The 3k and 1k resistors put a quarter of the 8 V, 2 V, on node 2, which is fed through 750 ohms,
// the two in parallel. The tests below rest on these numbers.
constexpr std::string_view divider = "v1 1 0 dc 8 ac 1\nr1 1 2 3k\nr2 2 0 1k\n";

TEST(DotCards, ThatCannotBeReadLeaveNeitherJobNorNode) {
    for (const std::string_view card :
         {".tran 1n", ".dc v1 0 5", ".ac log 1 1 1k", ".tf 2 v1", ".tf v", ".pz 1 0 2 0 nodei pz", ".pz 1 0 vol pz"}) {
        const DeckResult result = runDeck(txt_format("%s%s\n.op", divider, card));
        EXPECT_EQ(result.code, Ok) << card;
        // Only the .op may make a plot; a second would mean that the bad card had still queued a
        // job.
        ASSERT_EQ(result.plots.size(), 1u) << card;
        // The three names are nodes 1 and 2 and the branch of v1. A word of the bad card taken for
        // a node would add a fourth.
        EXPECT_EQ(result.plot().names.size(), 3u) << card;
    }
}

TEST(DotCards, CommandCannotAddANode) {
    TestCircuit circuit(divider);
    // A first run gives the columns to compare with. Had the failed .tf left a node called typo
    // behind, the second .op would have one column more.
    const DeckResult before = circuit.run(".op");
    EXPECT_THAT(circuit.run(".tf v(typo) v1").lineErrors, testing::HasSubstr("Not found\n"));
    const DeckResult after = circuit.run(".op");
    ASSERT_TRUE(ranCleanly(after));
    EXPECT_EQ(after.plot().columns, before.plot().columns);
}

TEST(DotCards, SetEveryFieldOfTheirJob) {
    TestCircuit circuit(txt_format("%si1 0 2 0\nc1 2 0 1n\n.ic v(2)=5", divider));

    const RecordedPlot sweep = circuit.run(".dc v1 0 8 4 i1 0 4m 4m").plot();
    // The first source is the inner loop: v1 at 0, 4 and 8 V gives 0, 1 and 2 V. Then i1 steps to
    // 4 mA, which adds 4 mA * 750 ohms = 3 V and gives 3, 4 and 5.
    EXPECT_THAT(sweep.real("v(2)"), testing::Pointwise(testing::DoubleNear(1e-9), {0, 1, 2, 3, 4, 5}));

    // One point per octave from 1 to 4 Hz gives 1, 2 and 4.
    EXPECT_THAT(circuit.run(".ac oct 1 1 4").plot().scale, testing::Pointwise(testing::DoubleNear(1e-9), {1, 2, 4}));

    const DeckResult tran = circuit.run(".tran 100n 2u 1u 2n uic");
    // With uic the capacitor starts at the 5 V of the .ic card and decays to 2 V, with a time
    // constant of 750 ohms * 1 nF = 750 ns.
    EXPECT_TRUE(follows(tran, "v(2)", [](double t) { return 2 + 3 * std::exp(-t / 750e-9); }, {1e-4}));
    EXPECT_GE(tran.plot().scale.front(), 1e-6);
    // Output starts at 1 us, and the 2 ns step limit needs at least 500 points for the remaining 1
    // us. The 100 ns print step alone would need only about ten.
    EXPECT_GE(tran.plot().scale.size(), 500u);

    const DeckResult tf = circuit.run(".tf v(1,2) v1");
    // v(1,2) is the drop over r1, three quarters of v1. With v1 shorted, r1 and r2 lie in parallel
    // between the two nodes, which gives 750 ohms.
    EXPECT_TRUE(isNear(tf, tf.value("Transfer_function"), 0.75));
    EXPECT_TRUE(isNear(tf, tf.value("output_impedance_at_V(1,2)"), 750));
    const DeckResult current = circuit.run(".tf i(v1) i1");
    // Of the current that i1 feeds into node 2, the part that returns through r1 and v1 is 1k /
    // (3k + 1k) = 0.25.
    EXPECT_TRUE(isNear(current, current.value("Transfer_function"), 0.25));
}

TEST(InstanceParameters, AreAskedByKeyword) {
    ParseSymbolTable symbols;
    TestCircuit host("");
    SimTask task;
    Deck lines{{.text = "r1 1 0 3k"}};
    nl_parse_deck({simulator(), host.circuit(), symbols, task}, lines);

    DeviceInstance* instance = nullptr;
    const auto ask = [&](std::string_view name, std::string_view keyword) {
        // The name goes through the same symbol table that the parser filled, so that it matches
        // the name of the parsed instance.
        return nl_ask_inst_param(simulator(), host.circuit(), nl_symtab_name(symbols, name), instance, keyword);
    };
    EXPECT_FALSE(ask("r2", "resistance"));
    EXPECT_FALSE(ask("r1", "typo"));
    EXPECT_EQ(ask("r1", "resistance"), ParamValue(3e3));
}

TEST(LargeDecks, LoadAndSolve) {
    constexpr int resistors = 100'000;
    std::string ladder = txt_format("v1 %d 0 1\n.op\n", resistors);
    // The chain starts at node 0, which is ground, and ends at the source: 100,000 resistors of 1
    // ohm in series draw 10 uA.
    for (int i = 0; i < resistors; ++i) ladder += txt_format("r%d %d %d 1\n", i, i, i + 1);
    const DeckResult flat = runDeck(ladder);
    EXPECT_TRUE(isNear(flat, flat.value("i(v1)"), -1.0 / resistors));

    constexpr int copies = 20'000;
    // Each cell is one square of a 2 ohm sheet, so 20,000 of them make 40k and draw 25 uA, which
    // is 0.5 / copies.
    std::string cells =
        txt_format("v1 %d 0 1\n.op\n.subckt s a b\n.model m r rsh=2\nr1 a b m l=1 w=1\n.ends\n", copies);
    for (int i = 0; i < copies; ++i) cells += txt_format("x%d %d %d s\n", i, i, i + 1);
    const DeckResult nested = runDeck(cells);
    EXPECT_TRUE(isNear(nested, nested.value("i(v1)"), -0.5 / copies));
}

}  // namespace
}  // namespace zarel::test
