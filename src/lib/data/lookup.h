// Finding vectors by name. A lookup gives the stored vectors themselves, never copies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/plot.h"

namespace zarel {

// The plot's vector named n or "v(n)", whatever the case; for "all", every vector, newest first.
VectorChain vec_inplot(std::string_view name, const Plot& plot);

// As vec_inplot; failing that, "i(n)" stands for "n#branch" and "x(n)" with any other character for n.
VectorChain vec_findcase(std::string_view name, const Plot& plot);

// The lookup of a name as the user types it, sorted: "out" in the current plot and then among the constants,
// "tran1.out" in that plot, "all.out" in every plot, and "@r1[temp]" as a temporary with that device parameter.
VectorChain vec_fetch(std::string_view name);

// vec_fetch of a word as the user typed it, quotes and all. That nothing is found is reported.
VectorChain fetchOrReport(const std::string& word);

// "n#branch", the name of the current that "i(n)" or "I(n)" stands for; none for a name of another form.
std::optional<std::string> branchNameOf(std::string_view name);

// Sorts by the plot's short name and then by the vector's name, both with txt_natcmp.
void vec_sortchain(VectorChain& chain);

// Negative, 0 or positive as a sorts before, with or after b. Runs of digits compare by value: v(2) is before v(10).
int txt_natcmp(std::string_view a, std::string_view b);

}  // namespace zarel
