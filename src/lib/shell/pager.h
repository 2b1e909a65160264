// Long listings on the current output stream, a screenful at a time.
//
// The pager stops only while a user sits at a terminal; otherwise the text goes straight through.
#pragma once

#include <string_view>

#include "util/format.h"

namespace zarel {

// Begins a listing. It lasts until the next one begins or the command ends.
void pager_start();
void pager_end();

// The page that output is laid out for: the variables `width`, in characters, and `height`, in lines, or else a
// printed page of 80 by 60.
int pageWidth();
int pageHeight();

// May throw Interrupt.
void pager_write(std::string_view text);

template <class... Args>
void pager_printf(Format<Args...> format, const Args&... args) {
    pager_write(txt_format<Args...>(format, args...));
}

}  // namespace zarel
