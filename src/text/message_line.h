// One line of text built in place, for what a device program says when it
// cannot start: no allocation and no C library, so every driver can use it.
// Text past the capacity is dropped; the line always ends in a NUL.
#pragma once

class MessageLine {
public:
    MessageLine& operator<<(const char* text);
    MessageLine& operator<<(unsigned number);

    const char* text() const { return text_; }
    int length() const { return length_; }

private:
    static constexpr int kCapacity = 240;
    char text_[kCapacity + 1] = {};
    int length_ = 0;
};
