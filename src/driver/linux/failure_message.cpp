// What failed and why, from errno.
#include "driver/linux/failure_message.h"

#include <cerrno>
#include <cstring>

std::string Failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
