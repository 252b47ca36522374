// Which of a token's bytes the scan kernels compare at many places at once.
#pragma once

#include <string_view>

#include "kernels/scan.h"

// Picks the token's rarest bytes as probes. Needs 1 <= token.size().
scan_probes choose_probes(std::string_view token);
