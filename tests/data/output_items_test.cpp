/*
 * Checks which of the outputs offered by an analysis are recorded for a list of save requests,
 * under which names and with which warnings.
 */
#include "data/output_items.h"

#include <gtest/gtest.h>

#include "shell/words.h"
#include "support/capture.h"

namespace zarel::test {
namespace {

TEST(OutputItems, FollowTheSaveRequests) {
    const OfferedOutputs offered{"TRAN", "time", {"1", "v1", "v1#branch", "pole(2)", "zero(2)", "pole(3)"}};
    const char* const everything = "time V(1) v1 v1#branch pole(2) zero(2) pole(3)";
    // The scale is recorded in all cases, and first. Without requests everything is kept, but
    // requests meant for another analysis still count as requests: two for AC leave a TRAN run
    // with time alone. A parameter such as @r1[i,v1] also brings in v1, the output it refers to.
    const struct {
        std::vector<SaveRequest> requests;
        const char* recorded;
        const char* warning = "";
    } cases[] = {
        {{}, everything},
        {{{"v1"}, {"ALL", "tran"}}, everything},
        {{{"all", "AC"}, {"v1", "AC"}}, "time"},
        {{{"v(v1)"}, {"time"}, {"v(1)"}}, "time v1 V(1)"},
        {{{"I(v1)"}}, "time v1#branch"},
        {{{"zero(2)"}, {"x(v1)"}, {"zero(3)"}, {"2"}}, "time zero(2) v1"},
        {{{"V1"}, {"i(1)"}, {"v(1"}, {"@r1[i]x"}}, "time"},
        {{{"nosuch", "TRAN"}}, "time", "Warning: can't parse 'nosuch': ignored\n"},
        {{{"@r1[i,v1]"}, {"@r2[i,v1]"}, {"@accept"}, {"1"}}, "time V(1) v1 @r1[i,v1] @r2[i,v1] @accept"},
        {{{"@r1[i,x]"}}, "time", "Warning: can't find 'x': value '@r1[i,x]' ignored\n"},
    };
    for (const auto& [requests, recorded, warning] : cases) {
        // A new capture for each case keeps the warnings of one from reaching the next.
        const Capture errors(cp_errorstream);
        WordChain names;
        for (const OutputItem& item : selectOutputs(offered, requests)) names.push_back(vectorNameOf(item.name));
        EXPECT_EQ(wlist_join(names), recorded);
        EXPECT_EQ(errors.text(), warning);
    }
}

}  // namespace
}  // namespace zarel::test
