#pragma once
// How the program's heap behaves, set once at start-up.
//
// Writing a PDF allocates and frees the compressor's state (about 256 KB)
// for every page. With the C library's default thresholds that block sits
// at the top of the heap, so each free gives the memory back to the system
// and the next page faults it in again. `ajustaAsignador` fixes the
// thresholds: blocks up to 4 MB come from the heap, and free memory at the
// top of the heap is given back only beyond 32 MB.

namespace memoria {

constexpr long kUmbralMapeo = 4L * 1024 * 1024;     // larger blocks are mapped on their own
constexpr long kUmbralRecorte = 32L * 1024 * 1024;  // free top of heap kept up to this size

// Sets the thresholds above. True when the C library took them (false on a
// library without them). Call it before anything else of the program.
bool ajustaAsignador();

} // namespace memoria
