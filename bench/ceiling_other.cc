#include "bench/ceiling.h"

bool (*const two_probe_loop)(const unsigned char*, std::size_t) = nullptr;
