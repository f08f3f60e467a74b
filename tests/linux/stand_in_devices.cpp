// A library that playfield-fb's tests preload (LD_PRELOAD) to make regular
// files stand in for its devices. Its ioctl answers for:
//   - the file $PLAYFIELD_STAND_IN_FRAMEBUFFER: a framebuffer in the
//     demo's mode (320x240 RGB565, lines of 640 bytes, one page) whose
//     wait for the vertical blank sleeps 20 ms as a driver's interruptible
//     wait does: a signal ends it with EINTR, and then a line "interrupted"
//     is added to $PLAYFIELD_STAND_IN_FRAMEBUFFER.log;
//   - where $PLAYFIELD_STAND_IN_CONSOLE names a file: the controlling
//     terminal /dev/tty and /dev/tty7, which both open that file, whose
//     device is virtual terminal 7. Its graphics mode and switching are kept in the
//     file's first line, "text auto", "graphics process" and the like,
//     with "released" while it is switched away. Once the file
//     $PLAYFIELD_STAND_IN_CONSOLE.hung-up exists, descriptors of them
//     opened before answer EIO, as after a hang-up; once
//     $PLAYFIELD_STAND_IN_CONSOLE.gone exists, neither can be opened;
//   - where $PLAYFIELD_STAND_IN_INPUT names a directory, opendir of
//     /dev/input opens that one, so that no test reaches the machine's
//     own keyboards.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kConsole = 7;
constexpr const char* kConsolePath = "/dev/tty7";
constexpr int kMostDescriptors = 1024;

using IoctlCall = int (*)(int, unsigned long, ...);
using OpenCall = int (*)(const char*, int, ...);

int RealIoctl(int descriptor, unsigned long request, void* argument) {
    static const auto real = reinterpret_cast<IoctlCall>(dlsym(RTLD_NEXT, "ioctl"));
    return real(descriptor, request, argument);
}

int RealOpen(const char* path, int flags, mode_t mode) {
    static const auto real = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "open"));
    return real(path, flags, mode);
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether `descriptor` is of the file `path` names, or named when first
// asked: a device removed from /dev stays the same device to a program
// that holds it open.
bool IsFile(int descriptor, const std::string& path, struct stat& first_seen) {
    struct stat of_descriptor {};
    if (path.empty() || fstat(descriptor, &of_descriptor) != 0) return false;
    if (first_seen.st_ino == 0 && stat(path.c_str(), &first_seen) != 0) return false;
    return of_descriptor.st_dev == first_seen.st_dev && of_descriptor.st_ino == first_seen.st_ino;
}

struct stat framebuffer_file, console_file;

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void Append(const std::string& path, const char* line) {
    const int log = RealOpen(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return;
    const ssize_t written = write(log, line, std::strlen(line));
    static_cast<void>(written);
    close(log);
}

int Fail(int error) {
    errno = error;
    return -1;
}

int Framebuffer(const std::string& path, unsigned long request, void* argument) {
    switch (request) {
    case FBIOGET_VSCREENINFO: {
        auto& variable = *static_cast<fb_var_screeninfo*>(argument);
        variable = {};
        variable.xres = variable.xres_virtual = 320;
        variable.yres = variable.yres_virtual = 240;
        variable.bits_per_pixel = 16;
        variable.red = {11, 5, 0};
        variable.green = {5, 6, 0};
        variable.blue = {0, 5, 0};
        return 0;
    }
    case FBIOGET_FSCREENINFO: {
        auto& fixed = *static_cast<fb_fix_screeninfo*>(argument);
        fixed = {};
        std::strcpy(fixed.id, "stand-in");
        fixed.type = FB_TYPE_PACKED_PIXELS;
        fixed.visual = FB_VISUAL_TRUECOLOR;
        fixed.line_length = 640;
        fixed.smem_len = 640 * 240;
        return 0;
    }
    case FBIO_WAITFORVSYNC: {
        const timespec blank = {0, 20'000'000};
        if (nanosleep(&blank, nullptr) == 0) return 0;
        Append(path + ".log", "interrupted\n");
        return Fail(EINTR);
    }
    }
    return Fail(ENOTTY);
}

// What was opened as the terminal before the hang-up.
bool opened_before_hang_up[kMostDescriptors];

struct ConsoleState {
    bool graphics = false;
    bool process = false;
    bool released = false;
};

ConsoleState Read(int descriptor) {
    char line[64] = {};
    const ssize_t got = pread(descriptor, line, sizeof line - 1, 0);
    static_cast<void>(got);
    return {std::strstr(line, "graphics") != nullptr, std::strstr(line, "process") != nullptr,
            std::strstr(line, "released") != nullptr};
}

void Write(int descriptor, const ConsoleState& state) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s %s%s\n", state.graphics ? "graphics" : "text",
                                     state.process ? "process" : "auto", state.released ? " released" : "");
    if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, line, static_cast<std::size_t>(length), 0) != length)
        std::abort();
}

int Console(const std::string& path, int descriptor, unsigned long request, void* argument) {
    if (descriptor >= 0 && descriptor < kMostDescriptors && opened_before_hang_up[descriptor] &&
        Exists(path + ".hung-up"))
        return Fail(EIO);
    ConsoleState state = Read(descriptor);
    const long value = reinterpret_cast<long>(argument);
    switch (request) {
    case KDGETMODE: *static_cast<int*>(argument) = state.graphics ? KD_GRAPHICS : KD_TEXT; return 0;
    case KDSETMODE: state.graphics = value == KD_GRAPHICS; break;
    case VT_GETMODE: *static_cast<vt_mode*>(argument) = {VT_AUTO, 0, 0, 0, 0}; return 0;
    case VT_SETMODE: state.process = static_cast<vt_mode*>(argument)->mode == VT_PROCESS; break;
    case VT_GETSTATE: static_cast<vt_stat*>(argument)->v_active = state.released ? 1 : kConsole; return 0;
    case VT_RELDISP: state.released = value == 1; break;
    case VT_ACTIVATE: return 0;
    case TIOCGDEV: *static_cast<unsigned*>(argument) = static_cast<unsigned>(makedev(4, kConsole)); return 0;
    default: return Fail(ENOTTY);
    }
    Write(descriptor, state);
    return 0;
}

}  // namespace

extern "C" int ioctl(int descriptor, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* const argument = va_arg(arguments, void*);
    va_end(arguments);
    const std::string framebuffer = Variable("PLAYFIELD_STAND_IN_FRAMEBUFFER");
    if (IsFile(descriptor, framebuffer, framebuffer_file)) return Framebuffer(framebuffer, request, argument);
    const std::string console = Variable("PLAYFIELD_STAND_IN_CONSOLE");
    if (IsFile(descriptor, console, console_file)) return Console(console, descriptor, request, argument);
    return RealIoctl(descriptor, request, argument);
}

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    va_end(arguments);
    const std::string console = Variable("PLAYFIELD_STAND_IN_CONSOLE");
    if (console.empty() || (std::strcmp(path, kConsolePath) != 0 && std::strcmp(path, "/dev/tty") != 0))
        return RealOpen(path, flags, mode);
    if (Exists(console + ".gone")) return Fail(ENXIO);
    const int descriptor = RealOpen(console.c_str(), flags & ~(O_NOCTTY | O_NONBLOCK), 0);
    if (descriptor >= 0 && descriptor < kMostDescriptors)
        opened_before_hang_up[descriptor] = !Exists(console + ".hung-up");
    return descriptor;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    va_end(arguments);
    return open(path, flags, mode);
}

extern "C" DIR* opendir(const char* path) {
    static const auto real = reinterpret_cast<DIR* (*)(const char*)>(dlsym(RTLD_NEXT, "opendir"));
    const std::string input = Variable("PLAYFIELD_STAND_IN_INPUT");
    return real(!input.empty() && std::strcmp(path, "/dev/input") == 0 ? input.c_str() : path);
}
