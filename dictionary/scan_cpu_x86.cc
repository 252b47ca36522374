// x86 and x86-64: SSE2 and AVX2 kernels, each used only where the CPU runs it.
// SSE2 is part of x86-64 but not of 32-bit x86, so it is asked about too.
#include "dictionary/scan.h"
#include "dictionary/scan_cpu.h"

bool scan_path_supported(scan_path path) {
  __builtin_cpu_init();
  switch (path) {
    case scan_path::portable: return true;
    case scan_path::sse2: return __builtin_cpu_supports("sse2");
    case scan_path::avx2: return __builtin_cpu_supports("avx2");
  }
  return false;
}

scan_kernel kernel_for(scan_path path) {
  switch (path) {
    case scan_path::avx2: return scan_avx2;
    case scan_path::sse2: return scan_sse2;
    case scan_path::portable: break;
  }
  return scan_portable;
}
