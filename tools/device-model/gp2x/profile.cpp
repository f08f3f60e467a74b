// The profiling programs' markers, framebuffer and protocol.
#include "tools/device-model/gp2x/profile.h"

#include "driver/gp2x/syscalls.h"
#include "text/message_line.h"
#include "text/whole_number.h"

namespace {
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

void Say(const MessageLine& line) { SysWriteAll(kStandardError, line.text(), line.length()); }
}  // namespace

extern "C" {
// The empty asm with a memory clobber makes the compiler finish pending stores before this point
// and keeps the body from counting as free of effects.
void ProfileFrameMarker() { asm volatile("" ::: "memory"); }
void ProfileEnd() { asm volatile("" ::: "memory"); }
alignas(4096) std::uint16_t ProfileFramebuffer[kScreenWidth * kScreenHeight];
}

long ProfileFrameCount(int argc, char** argv, const char* program, long limit) {
    // A wrong argument count becomes -1, so argv[1] is read only when it exists and both faults
    // share the path below.
    const long long count = argc == 2 ? WholeNumber(argv[1], 1, limit) : -1;
    if (count >= 1) return static_cast<long>(count);
    // The fault in the host programs' words, then the usage.
    MessageLine fault;
    fault << program << ": ";
    if (argc != 2)
        fault << "one argument, K, is needed";
    else
        fault << "K needs a whole number from 1 to " << static_cast<unsigned>(limit) << ", not '" << argv[1] << "'";
    Say(fault);
    MessageLine usage;
    // The leading newline ends the fault line, which was written without one.
    usage << "\nusage: " << program << " K\n";
    Say(usage);
    SysExit(2);
}

void AnnounceProfileWindow(const char* name, int pass, long first, long count) {
    MessageLine line;
    line << name << " " << static_cast<unsigned>(pass) << " " << static_cast<unsigned>(first) << " "
         << static_cast<unsigned>(count) << "\n";
    Say(line);
}

void ProfileFrame(void (*render)(void* framebuffer), bool measured) {
    ProfileFrameMarker();
    render(ProfileFramebuffer);
    // Runs before the next marker, so the write's own instructions count towards this frame; an
    // unmeasured frame is still rendered.
    if (measured && !SysWriteAll(kStandardOutput, ProfileFramebuffer, sizeof ProfileFramebuffer)) SysExit(1);
}

void EndProfile() {
    // The model writes a frame out only at the following marker: 3 frames take 4 calls.
    ProfileFrameMarker();
    ProfileEnd();
    SysExit(0);
}
