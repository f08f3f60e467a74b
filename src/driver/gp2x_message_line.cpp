// Appending to a MessageLine.
#include "driver/gp2x_message_line.h"

// Both overloads append at length_ and stop at kCapacity without writing a NUL, so text() must be
// read together with length().
MessageLine& MessageLine::operator<<(const char* text) {
    while (*text != '\0' && length_ < kCapacity) text_[length_++] = *text++;
    return *this;
}

MessageLine& MessageLine::operator<<(unsigned long number) {
    // Twenty digits hold the largest 64-bit value, 18446744073709551615.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0 && length_ < kCapacity) text_[length_++] = digits[--count];
    return *this;
}
