// Memory with inaccessible pages on both sides, for tests that must prove
// nothing outside a region is touched: a read or write one byte past either
// end faults at once, even from code the sanitizers do not instrument.
#pragma once

#include <cstddef>
#include <cstdint>

class GuardedPages {
public:
    // At least `bytes` of read-write memory, between two PROT_NONE pages.
    explicit GuardedPages(std::size_t bytes);
    ~GuardedPages();
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    std::uint8_t* begin() const { return usable_; }
    std::uint8_t* end() const { return usable_ + usable_bytes_; }
    std::size_t size() const { return usable_bytes_; }

    // The region's pixels, as 16-bit words, counted from the start.
    std::uint16_t* pixels_from_start(std::size_t byte_offset = 0) const;
    // The address `bytes` before the end, so that an object of that size ends
    // exactly at the trailing guard page.
    std::uint16_t* pixels_ending_at_end(std::size_t bytes) const;

    // Makes the usable region read-only (for copies of constant data).
    void make_read_only();

private:
    std::uint8_t* mapping_ = nullptr;
    std::size_t mapping_bytes_ = 0;
    std::uint8_t* usable_ = nullptr;
    std::size_t usable_bytes_ = 0;
};
