/*
 * Maps a scan path to its kernel without checking that the CPU supports it.
 */
#include "checking/classify.h"

classify_kernel classify_kernel_for(scan_path path) {
  switch (path) {
    case scan_path::avx2: return classify_avx2;
    case scan_path::sse2: return classify_sse2;
    case scan_path::portable: break;
  }
  return nullptr;
}
