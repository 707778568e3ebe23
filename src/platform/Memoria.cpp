#include "platform/Memoria.h"

#include <cstdlib>   // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memoria {

bool ajustaAsignador() {
#if defined(__GLIBC__)
    // Setting either threshold also turns off the library's own moving of them.
    const bool mapeo = mallopt(M_MMAP_THRESHOLD, int(kUmbralMapeo)) == 1;
    const bool recorte = mallopt(M_TRIM_THRESHOLD, int(kUmbralRecorte)) == 1;
    return mapeo && recorte;
#else
    return false;
#endif
}

} // namespace memoria
