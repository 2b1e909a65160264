// Building and searching a circuit through the simulator record.
#include "engine_checks.h"

namespace zarel::test {
namespace {

// Builds circuits record by record through the functions of simulator(), without device cards, and
// checks what the lookups then find. The fixture starts from a deck that holds just .op, and its
// helpers turn text into a Uid first, because nodes, models and instances are looked up by Uid.
// The tests rely on equal text leading back to the same record. The last test stands outside the
// fixture and covers a clash of names within a deck.
class Database : public testing::Test {
protected:
    Uid name(std::string_view text) { return frontEnd().newUid(ckt, {}, text, UidKind::Instance, nullptr); }
    // The record is dereferenced without a look at the error, so this suits models whose creation
    // must succeed.
    DeviceModel& addModel(int type, std::string_view text) { return *sim.CKTaddModel(ckt, type, name(text)).record; }

    TestCircuit circuit{".op"};
    SimCircuit& ckt = circuit.circuit();
    const SimulatorInfo& sim = simulator();
    const int resistor = CKTtypeByName("Resistor");
    const int capacitor = CKTtypeByName("Capacitor");
};

TEST_F(Database, CircuitIsBuiltAndSolvedWithoutADeck) {
    CircuitNode& node = sim.CKTaddNode(ckt, name("top"));
    DeviceInstance& load = *sim.CKTaddInstance(ckt, addModel(resistor, "rm"), name("r1")).record;
    DeviceInstance& source = *sim.CKTaddInstance(ckt, addModel(CKTtypeByName("Isource"), "im"), name("i1")).record;
    EXPECT_EQ(sim.CKTattach(load, 1, node), Ok);
    EXPECT_EQ(sim.CKTattach(source, 2, node), Ok);
    // Terminals count from 1, so a resistor refuses both 0 and 3.
    EXPECT_EQ(sim.CKTattach(load, 0, node), NoTerminal);
    EXPECT_EQ(sim.CKTattach(load, 3, node), NoTerminal);
    EXPECT_EQ(sim.CKTterminalNode(ckt, source, 2), &node);
    EXPECT_EQ(CKTsetInstParamNamed(load, "resistance", 50.0), Ok);
    EXPECT_EQ(CKTsetInstParamNamed(source, "dc", 0.1), Ok);
    EXPECT_EQ(CKTsetInstParamNamed(source, "nosuch", 0.1), BadParam);
    // The source drives 0.1 A into the node through its terminal 2, and 50 ohm turn that into +5
    // V.
    EXPECT_DOUBLE_EQ(circuit.run().value("v(top)"), 5);
}

TEST_F(Database, AmongEqualNamesTheFirstOfAPassIsFound) {
    DeviceModel& older = addModel(resistor, "older");
    DeviceModel& newer = addModel(resistor, "newer");
    DeviceInstance* inNewer = sim.CKTaddInstance(ckt, newer, name("x")).record;
    DeviceInstance* inOlder = sim.CKTaddInstance(ckt, older, name("x")).record;
    EXPECT_EQ(sim.CKTlookupInstance(ckt, anyType, name("x")), inNewer);
    EXPECT_EQ(sim.CKTlookupInstance(ckt, capacitor, name("x")), nullptr);

    // A name may recur under another model, as x does above, but a second one under the same model
    // is refused and the existing record handed back.
    const Made<DeviceInstance> again = sim.CKTaddInstance(ckt, older, name("x"));
    EXPECT_TRUE(again.error == Exists && again.record == inOlder);
    EXPECT_EQ(sim.CKTaddModel(ckt, resistor, name("older")).error, Exists);
    EXPECT_EQ(sim.CKTaddModel(ckt, anyType, name("other")).error, BadParam);

    // This model is younger than the resistor's, yet a search over all types meets it first: the
    // order of types decides before age.
    const DeviceModel& ofEarlierType = addModel(capacitor, "older");
    EXPECT_EQ(sim.CKTlookupModel(ckt, anyType, name("older")), &ofEarlierType);
    EXPECT_EQ(sim.CKTlookupModel(ckt, resistor, name("older")), &older);

    // Removing the model takes its instance along, so the search for x moves on to the one in
    // older.
    sim.CKTremoveModel(ckt, newer);
    EXPECT_EQ(sim.CKTlookupModel(ckt, anyType, name("newer")), nullptr);
    EXPECT_EQ(sim.CKTlookupInstance(ckt, anyType, name("x")), inOlder);
}

TEST_F(Database, OnlyTheNewestNodeCanBeRemoved) {
    const CircuitNode& first = sim.CKTaddNode(ckt, name("a"));
    const CircuitNode& second = sim.CKTaddNode(ckt, name("b"));
    EXPECT_EQ(sim.CKTremoveNode(ckt, first), Unsupported);
    EXPECT_EQ(sim.CKTremoveNode(ckt, second), Ok);
    EXPECT_EQ(sim.CKTlookupNode(ckt, name("a")), &first);
    EXPECT_EQ(sim.CKTlookupNode(ckt, name("b")), nullptr);
    const CircuitNode& third = sim.CKTaddNode(ckt, name("c"));
    EXPECT_EQ(sim.CKTlookupNode(ckt, name("c")), &third);
    // Ground is equation 0 and a is 1, so c takes over the number 2 that b gave up, and 3 is
    // unused.
    EXPECT_EQ(CKTequationName(ckt, 2), "c");
    EXPECT_EQ(CKTequationName(ckt, 3), "UNKNOWN NODE");
    EXPECT_EQ(sim.CKTgetGround(ckt, name("earth")).error, Exists);
}

TEST(BranchEquation, NameThatADeckNodeHasTakenFailsEveryRun) {
    TestCircuit circuit("v1 1 0 1\nr1 1 v1#branch 1k\n.op");
    EXPECT_EQ(circuit.run().code, Exists);
    EXPECT_EQ(circuit.run().code, Exists);
    // Ground, node 1 and the deck's own v1#branch: the failed runs have left no further equation
    // behind.
    EXPECT_EQ(circuit.circuit().numEquations(), 3);
}

}  // namespace
}  // namespace zarel::test
