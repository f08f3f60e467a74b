// The integer divisions that a processor without a divide instruction
// (ARMv4T) leaves to its run-time, under the names of the ARM run-time ABI
// that the compiler calls: the skips divide by their periods. Debian's
// libgcc holds them, but built for ARMv5TE. Quotients are truncated toward
// zero and remainders take the dividend's sign; a division by zero gives 0
// and no caller makes one. __aeabi_ldivmod, which returns both halves in
// registers, is integer_division.S over playfield_divide64 here.
namespace {

// n / d and n % d of magnitudes of at most 2^63, one bit at a time.
unsigned long long DivideMagnitudes(unsigned long long n, unsigned long long d, unsigned long long& remainder) {
    unsigned long long quotient = 0, left = 0;
    if (d != 0) {
        for (int bit = 63; bit >= 0; --bit) {
            left = left << 1 | (n >> bit & 1);
            if (left >= d) {
                left -= d;
                quotient |= 1ULL << bit;
            }
        }
    }
    remainder = left;
    return quotient;
}

unsigned long long Magnitude(long long value) {
    return value < 0 ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
}

}  // namespace

extern "C" {

long long playfield_divide64(long long n, long long d, long long* remainder) {
    unsigned long long left = 0;
    const unsigned long long quotient = DivideMagnitudes(Magnitude(n), Magnitude(d), left);
    *remainder = n < 0 ? -static_cast<long long>(left) : static_cast<long long>(left);
    return (n < 0) != (d < 0) ? -static_cast<long long>(quotient) : static_cast<long long>(quotient);
}

int __aeabi_idiv(int n, int d) {
    long long remainder = 0;
    return static_cast<int>(playfield_divide64(n, d, &remainder));
}
}
