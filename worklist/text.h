#pragma once

#include <string>

namespace worklist {

// UTF-16 code units, so a QString converts to it and back without any loss:
// unpaired surrogates and NUL characters survive the round trip.
using Text = std::u16string;

} // namespace worklist
