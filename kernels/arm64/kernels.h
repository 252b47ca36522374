// The 64-bit ARM sets' kernels, one of each kind per set under
// kernels/arm64/<set>/, as the table lists them and the tests' emulated
// builds name them too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/classify.h"
#include "kernels/scan.h"
#include "kernels/sieve.h"

bool scan_neon(const unsigned char* text, std::size_t text_size, const unsigned char* token,
               std::size_t token_size, const scan_probes& probes);
std::uint64_t classify_neon(const unsigned char* bytes, std::uint64_t* not_lower);
void sieve_neon(const unsigned char* text, std::size_t size, const sieve_pattern& pattern,
                sieve_sink sink, void* context);
void sieve_batch_neon(const unsigned char* text, std::size_t size, const sieve_batch& batch,
                      sieve_sink sink);
