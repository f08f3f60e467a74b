// Filling closed standard descriptors with /dev/null.
#include "hosted/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool FillClosedStandardDescriptors(const char* program) {
    // Descriptors are filled from 0 up, and open returns the lowest free
    // one, so each open lands on the descriptor it is for.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDONLY | O_NOCTTY);
        if (opened == descriptor) continue;
        const int error = opened < 0 ? errno : EBADF;
        if (opened >= 0) close(opened);
        std::fprintf(stderr, "%s: cannot open /dev/null for closed descriptor %d: %s\n", program, descriptor,
                     std::strerror(error));
        return false;
    }
    return true;
}
