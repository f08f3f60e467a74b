// The GP2X programs' memcpy, memmove and memset, run where they run: a
// program without a C library, on the GP2X start routine and system calls.
// Every placement of destination and source within a word, lengths on both
// sides of every step of the copy and fill loops, overlaps in both
// directions; after each call the whole arena must equal a byte-by-byte
// model of it, so a byte written outside the destination is a fault too,
// and the result must be the destination. Each fault goes to standard
// error; the exit status is 0 when there is none.
#include "driver/gp2x/syscalls.h"
#include "text/message_line.h"

#include <cstddef>

extern "C" {
void* memcpy(void* dst, const void* src, std::size_t n);
void* memmove(void* dst, const void* src, std::size_t n);
void* memset(void* dst, int c, std::size_t n);
}

namespace {

constexpr unsigned kLengths[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  12,  15,  16,  17,
                                      19, 20, 23, 24, 27, 28, 31, 32, 33,  35,  36,  39,  40,  47,  48,  63,
                                      64, 65, 67, 68, 71, 72, 95, 96, 127, 128, 129, 255, 256, 257, 1023, 1024};
constexpr int kPlacements = 8;  // byte offsets 0-7: every position within a word, and a word further
constexpr int kOverlaps[] = {-33, -32, -31, -9, -8, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 8, 9, 31, 32, 33};
constexpr int kArenaBytes = 2304;
constexpr int kMargin = 64;  // every destination starts at least this far into the arena
constexpr int kFaultsShown = 20;

// The model and every access of the checks are volatile, so that the
// compiler turns none of their loops into a call of the functions under test.
unsigned char arena[kArenaBytes];
volatile unsigned char* const arena_bytes = arena;
volatile unsigned char model[kArenaBytes];
unsigned faults = 0;
unsigned cases = 0;

void Refill(unsigned seed) {
    for (int i = 0; i < kArenaBytes; ++i) {
        const unsigned char value = static_cast<unsigned char>(i * 7 + seed * 13 + (i >> 8));
        arena_bytes[i] = value;
        model[i] = value;
    }
}

unsigned char* At(int offset) { return arena + offset; }

void ModelMove(int dst, int src, unsigned n) {
    unsigned char moved[1024];
    for (unsigned i = 0; i < n; ++i) moved[i] = model[src + i];
    for (unsigned i = 0; i < n; ++i) model[dst + i] = moved[i];
}

void ModelSet(int dst, unsigned char value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) model[dst + i] = value;
}

void Check(const char* function, int dst, int src, unsigned n, const void* result) {
    ++cases;
    int first_wrong = -1;
    for (int i = 0; i < kArenaBytes && first_wrong < 0; ++i)
        if (arena_bytes[i] != model[i]) first_wrong = i;
    const bool returned_dst = result == At(dst);
    if (first_wrong < 0 && returned_dst) return;
    if (++faults > kFaultsShown) return;
    MessageLine line;
    line << function << " dst " << static_cast<unsigned>(dst) << " src " << static_cast<unsigned>(src)
         << " n " << n << ": ";
    if (!returned_dst) line << "did not return dst ";
    if (first_wrong >= 0)
        line << "byte " << static_cast<unsigned>(first_wrong) << " is " << static_cast<unsigned>(arena_bytes[first_wrong])
             << ", not " << static_cast<unsigned>(model[first_wrong]);
    line << "\n";
    SysWriteAll(2, line.text(), line.length());
}

void CopyCases() {
    constexpr int kSource = kArenaBytes / 2;
    for (unsigned n : kLengths)
        for (int d = 0; d < kPlacements; ++d)
            for (int s = 0; s < kPlacements; ++s) {
                Refill(static_cast<unsigned>(n + d + s));
                const int dst = kMargin + d;
                const int src = kSource + s;
                ModelMove(dst, src, n);
                Check("memcpy", dst, src, n, memcpy(At(dst), At(src), n));
                Refill(static_cast<unsigned>(n + d + s + 1));
                ModelMove(dst, src, n);
                Check("memmove", dst, src, n, memmove(At(dst), At(src), n));
            }
}

void OverlappingMoveCases() {
    constexpr int kSource = kArenaBytes / 4;
    for (unsigned n : kLengths)
        for (int s = 0; s < kPlacements; ++s)
            for (int overlap : kOverlaps) {
                const int src = kSource + s;
                const int dst = src + overlap;
                Refill(static_cast<unsigned>(n + s));
                ModelMove(dst, src, n);
                Check("memmove", dst, src, n, memmove(At(dst), At(src), n));
            }
}

void FillCases() {
    constexpr int kValues[] = {0, 0x5A, 0x1A5, -1};
    for (unsigned n : kLengths)
        for (int d = 0; d < kPlacements; ++d)
            for (int value : kValues) {
                const int dst = kMargin + d;
                Refill(static_cast<unsigned>(n + d));
                ModelSet(dst, static_cast<unsigned char>(value), n);
                Check("memset", dst, 0, n, memset(At(dst), value, n));
            }
}

}  // namespace

int main(int, char**, char**) {
    CopyCases();
    OverlappingMoveCases();
    FillCases();
    MessageLine summary;
    summary << "memcpy, memmove, memset: " << cases << " cases, " << faults << " faults\n";
    SysWriteAll(faults == 0 ? 1 : 2, summary.text(), summary.length());
    return faults == 0 ? 0 : 1;
}
