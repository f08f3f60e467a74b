// One line of text built in place, for programs without a C library: text
// and decimal numbers appended to a fixed buffer. What does not fit is cut
// off; the line is never longer than its capacity.
#pragma once

class MessageLine {
public:
    MessageLine& operator<<(const char* text);
    MessageLine& operator<<(unsigned long number);

    const char* text() const { return text_; }
    unsigned long length() const { return length_; }

private:
    static constexpr unsigned long kCapacity = 240;
    char text_[kCapacity];
    unsigned long length_ = 0;
};
