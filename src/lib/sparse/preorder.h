// The preorder, which removes the missing diagonals of modified nodal analysis before the first pivot search.
//
// A device with a branch equation stamps entries of exactly +1 or -1 symmetrically about the diagonal, and nothing on
// it. Exchanging the two columns of such a *unit pair* puts both entries on the diagonal.
#pragma once

#include "sparse/storage.h"

namespace zarel::sparse {

// The matrix must be loaded, and its rows must not have been exchanged yet.
void smat_preorder(Storage& storage);

}  // namespace zarel::sparse
