// Guard-page allocation for the bounds tests: mmap a run of pages and make
// the first and the last inaccessible.
#include "tests/support/guarded_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {
// Reserves a run of pages with no access and then opens only the middle, so that the guards are
// what stays closed. Sizes are rounded up to whole pages, so a smaller object can touch only one
// guard at a time: pixels_from_start with offset 0 sets it against the leading one,
// pixels_ending_at_end against the trailing one.
std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
}  // namespace

GuardedPages::GuardedPages(std::size_t bytes) {
    const std::size_t page = PageSize();
    // With 4096-byte pages, 5000 bytes become 8192 usable and 16384 mapped.
    usable_bytes_ = (bytes + page - 1) / page * page;
    mapping_bytes_ = usable_bytes_ + 2 * page;
    void* mapping = mmap(nullptr, mapping_bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::runtime_error("mmap failed");
    mapping_ = static_cast<std::uint8_t*>(mapping);
    usable_ = mapping_ + page;
    if (mprotect(usable_, usable_bytes_, PROT_READ | PROT_WRITE) != 0) {
        // The destructor does not run when a constructor throws, so the mapping is released here.
        munmap(mapping_, mapping_bytes_);
        throw std::runtime_error("mprotect failed");
    }
}

GuardedPages::~GuardedPages() { munmap(mapping_, mapping_bytes_); }

std::uint16_t* GuardedPages::pixels_from_start(std::size_t byte_offset) const {
    return reinterpret_cast<std::uint16_t*>(usable_ + byte_offset);
}

std::uint16_t* GuardedPages::pixels_ending_at_end(std::size_t bytes) const {
    // `bytes` must be even to keep the 16-bit pixels aligned, since end() lies on a page boundary.
    return reinterpret_cast<std::uint16_t*>(end() - bytes);
}

void GuardedPages::make_read_only() {
    if (mprotect(usable_, usable_bytes_, PROT_READ) != 0) throw std::runtime_error("mprotect failed");
}
