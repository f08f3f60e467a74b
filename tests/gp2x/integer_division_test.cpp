// The GP2X programs' integer divisions, run where they run: a program
// without a C library, on the GP2X start routine and system calls. Each
// case's quotient and remainder as the compiler folds them at build time
// must be what the run-time helpers give, through operands the compiler
// cannot see, across signs, magnitudes and both halves of 64 bits. Each
// fault goes to standard error; the exit status is 0 when there is none.
#include "driver/gp2x/syscalls.h"
#include "text/message_line.h"

namespace {

struct Case {
    long long n, d, quotient, remainder;
};
constexpr Case Made(long long n, long long d) { return {n, d, n / d, n % d}; }
constexpr Case kCases[] = {
    Made(0, 7),          Made(7, 7),          Made(-7, 7),           Made(7, -7),           Made(41, 6),
    Made(-41, 6),        Made(41, -6),        Made(-41, -6),         Made(1'000'000'137, 7250),
    Made(9'007'199'254'740'991, 7250),        Made(9'007'199'254'740'991, 1),
    Made(-9'007'199'254'740'991, 481),        Made(4'294'967'296, 4'294'967'295),
    Made(0x7fffffffffffffff, 3),              Made(0x7fffffffffffffff, 0x7fffffffffffffff),
};
struct Case32 {
    int n, d, quotient;
};
constexpr Case32 Made32(int n, int d) { return {n, d, n / d}; }
constexpr Case32 kCases32[] = {Made32(0, 3), Made32(960, 2), Made32(-960, 2), Made32(961, -2), Made32(2147483647, 10),
                               Made32(-2147483647, 7)};

volatile long long operand_n, operand_d;
volatile int operand32_n, operand32_d;

void Fault(const char* what, long long n, long long d) {
    MessageLine line;
    line << what << " of case " << static_cast<unsigned>(n & 0xffffffff) << " / "
         << static_cast<unsigned>(d & 0xffffffff) << " (low words) is wrong\n";
    SysWriteAll(2, line.text(), static_cast<unsigned long>(line.length()));
}

}  // namespace

int main(int, char**, char**) {
    int faults = 0;
    for (const Case& c : kCases) {
        operand_n = c.n;
        operand_d = c.d;
        const long long n = operand_n, d = operand_d;
        if (n / d != c.quotient) Fault("the quotient", c.n, c.d), ++faults;
        if (n % d != c.remainder) Fault("the remainder", c.n, c.d), ++faults;
    }
    for (const Case32& c : kCases32) {
        operand32_n = c.n;
        operand32_d = c.d;
        const int n = operand32_n, d = operand32_d;
        if (n / d != c.quotient) Fault("the 32-bit quotient", c.n, c.d), ++faults;
    }
    SysExit(faults == 0 ? 0 : 1);
}
