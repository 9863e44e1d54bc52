#include "allocator_tuning.h"

#include <cstddef>  // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessorin::paper {

void KeepFreedMemoryForRendering() noexcept {
#if defined(__GLIBC__)
  // Each PDF makes the toolkit copy tens of MiB of font tables to subset the embedded font. By
  // default glibc maps such a block afresh and unmaps it when freed, so every PDF paid for
  // fresh zeroed pages again. Served from the heap and kept there, a class of 40 went from
  // 0.75 s to 0.47 s, with peak memory 2 MiB higher. mallopt caps the mapping threshold at
  // 32 MiB, below those blocks, so mapping is turned off instead.
  constexpr int kKeep = 256 * 1024 * 1024;
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, kKeep);
#endif
}

}  // namespace tessorin::paper
