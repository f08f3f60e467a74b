// Appending text and decimal numbers to a message line.
#include "text/message_line.h"

MessageLine& MessageLine::operator<<(const char* text) {
    while (*text != '\0' && length_ < kCapacity) text_[length_++] = *text++;
    // At most index 240, the one byte beyond kCapacity.
    text_[length_] = '\0';
    return *this;
}

MessageLine& MessageLine::operator<<(unsigned number) {
    char digits[10];
    int count = 0;
    // Digits come out lowest first, so 207 is stored as 7, 0, 2 and copied backwards; testing last
    // gives 0 its digit.
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0 && length_ < kCapacity) text_[length_++] = digits[--count];
    text_[length_] = '\0';
    return *this;
}
