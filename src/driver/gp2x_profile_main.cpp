// playfield-profile.gpe: the GP2X program's frames for the device model
// (tools/device-model). Plays the playlist from program start into memory
// exactly as playfield.gpe plays it into the framebuffer, and calls
// ProfileFrameMarker before every frame and once after the last, so the
// model can count each frame apart.
//
//   playfield-profile.gpe K
//
// measures the first K frames of every playlist entry in the first pass
// of the playlist and in the second. Before the first frame it writes one
// line per measured window to standard error, "EFFECT PASS FIRST COUNT"
// (FIRST counted from frame 0 at program start); each measured frame goes
// to standard output, 153600 bytes of RGB565, in frame order. K must be
// digits alone, from 1 to the length of the shortest entry, as the host
// programs read a number (files/command_line.h, which needs a C library);
// else one line says why in their words, the usage follows, and the
// program exits with status 2.
#include "driver/message_line.h"
#include "driver/gp2x_syscalls.h"
#include "driver/playlist.h"
#include "driver/screen.h"

#include <cstdint>

extern "C" [[gnu::noipa]] void ProfileFrameMarker() { asm volatile("" ::: "memory"); }

namespace {

constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
constexpr int kPasses = 2;

alignas(4096) std::uint16_t frame[kScreenWidth * kScreenHeight];

// The whole number `text` if it is digits alone up to `high`, or -1.
long ParseCount(const char* text, long high) {
    long value = 0;
    if (*text == '\0') return -1;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return -1;
        value = value * 10 + (*text - '0');
        if (value > high) return -1;
    }
    return value;
}

long ShortestEntry() {
    long shortest = playlist[0].frames;
    for (int entry = 1; entry < playlist_length; ++entry)
        if (playlist[entry].frames < shortest) shortest = playlist[entry].frames;
    return shortest;
}

// Announces the windows and returns the frame after the last of them.
long AnnounceWindows(long count) {
    long end = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        long first = (pass - 1) * static_cast<long>(playlist_cycle_frames);
        for (int entry = 0; entry < playlist_length; ++entry) {
            MessageLine line;
            line << playlist[entry].effect_name << " " << static_cast<unsigned>(pass) << " "
                 << static_cast<unsigned>(first) << " " << static_cast<unsigned>(count) << "\n";
            SysWriteAll(kStandardError, line.text(), line.length());
            end = first + count;
            first += playlist[entry].frames;
        }
    }
    return end;
}

[[noreturn]] void Refuse(const MessageLine& fault) {
    static constexpr char kUsage[] = "\nusage: playfield-profile.gpe K\n";
    SysWriteAll(kStandardError, fault.text(), fault.length());
    SysWriteAll(kStandardError, kUsage, sizeof kUsage - 1);
    SysExit(2);
}

}  // namespace

int main(int argc, char** argv, char**) {
    MessageLine fault;
    fault << "playfield-profile.gpe: ";
    if (argc != 2) Refuse(fault << "one argument, K, is needed");
    const long shortest = ShortestEntry();
    const long count = ParseCount(argv[1], shortest);
    if (count < 1)
        Refuse(fault << "K needs a whole number from 1 to " << static_cast<unsigned>(shortest) << ", not '" << argv[1]
                     << "'");
    const long end = AnnounceWindows(count);

    PlaylistPosition position;
    for (long n = 0; n < end; ++n) {
        ProfileFrameMarker();
        const bool measured = position.frame < count;
        PlayNextFrame(position, frame);
        if (measured && !SysWriteAll(kStandardOutput, frame, sizeof frame)) SysExit(1);
    }
    ProfileFrameMarker();
    SysExit(0);
}
