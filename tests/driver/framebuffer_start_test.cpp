// The start-up sequence every device program runs, over a table of calls
// that stand for a device: what is mapped and what is refused, in which
// words, under each rule for a device that answers no framebuffer query;
// that a regular file's blocks, and only a regular file's, are reserved
// before it is mapped; and that the words for an error number are the C
// library's.
#include "driver/framebuffer_start.h"
#include "driver/error_text.h"

#include <gtest/gtest.h>

#include <linux/fb.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// What the stand-in device answers; the calls below read it.
struct StandIn {
    // Errors are held as positive errno values, with 0 for success; the calls negate them on
    // return. The defaults describe a framebuffer in the demo's mode with memory for exactly one
    // frame, so a row states just what differs.
    int open_error = 0;
    unsigned file_mode = S_IFCHR | 0660;
    unsigned long long file_length = 0;
    // Separate flags, because a device may answer one query and not the other; the table has a row
    // that answers the fixed query alone.
    bool answers_fixed = true, answers_variable = true;
    unsigned memory = 153600;
    unsigned width = 320;  // of the mode it reports
    int reserve_error = 0;  // for any node asked to reserve its blocks
    int map_error = 0;
};

// The calls below capture nothing, so they find their answers in this one object. A test has to
// assign it before it starts a framebuffer, or it runs against the previous case's device.
StandIn device;
// Stands for the mapped memory: 240 lines of 640 bytes. Its address is what a successful start
// must return.
alignas(4) unsigned char frame[153600];

// The entries are matched by position: open, query, file status, reserve, map. Each returns a long
// that is negative, minus the errno value, on failure. The descriptor 3 is arbitrary, as the other
// calls ignore the one they are given.
const FramebufferCalls kStandInCalls = {
    [](const char*) { return device.open_error != 0 ? -static_cast<long>(device.open_error) : 3L; },
    [](int, unsigned long request, void* argument) {
        // A query whose flag is off matches neither branch and falls through to ENOTTY, Linux's
        // usual answer to a request the device does not know.
        if (request == FBIOGET_FSCREENINFO && device.answers_fixed) {
            auto& fixed = *static_cast<fb_fix_screeninfo*>(argument);
            // The line length stays at 640 whatever the width, which is why the row with a
            // 640-pixel mode expects "640-byte lines" in its message. Fields not assigned here
            // keep what the caller put in them.
            fixed.line_length = 640;
            fixed.smem_len = device.memory;
            return 0L;
        }
        if (request == FBIOGET_VSCREENINFO && device.answers_variable) {
            auto& variable = *static_cast<fb_var_screeninfo*>(argument);
            variable.xres = device.width;
            variable.yres = 240;
            variable.bits_per_pixel = 16;
            variable.red = {11, 5, 0};
            variable.green = {5, 6, 0};
            variable.blue = {0, 5, 0};
            return 0L;
        }
        return static_cast<long>(-ENOTTY);
    },
    [](int, unsigned& file_mode, unsigned long long& file_length) {
        file_mode = device.file_mode;
        file_length = device.file_length;
        return 0L;
    },
    [](int) { return -static_cast<long>(device.reserve_error); },
    [](int, unsigned long) {
        // The address and the error share one return value, as with the raw Linux system call, so
        // the caller has to tell a small negative number from an address.
        return device.map_error != 0 ? -static_cast<long>(device.map_error) : reinterpret_cast<long>(frame);
    },
};

StandIn Silent() {
    // Keeps the default file mode, so this is a character device that opens and maps but fails
    // both queries. Its memory figure is never reported, since the fixed query is what would carry
    // it.
    StandIn silent;
    silent.answers_fixed = silent.answers_variable = false;
    return silent;
}

StandIn RegularFile(unsigned long long length) {
    // Built on the silent device because a regular file answers no framebuffer query; its size
    // comes from the file status instead.
    StandIn file = Silent();
    file.file_mode = S_IFREG | 0644;
    file.file_length = length;
    return file;
}

// Changes a copy and returns it. Passing {} starts from the default device, the framebuffer in the
// demo's mode.
StandIn With(StandIn stand_in, void (*change)(StandIn&)) {
    change(stand_in);
    return stand_in;
}

struct StartCase {
    const char* why;
    StandIn stand_in;
    // Two expectations for one device, one for each rule about silence. They differ just in the
    // rows where a character device leaves a query unanswered. With a mapping that also fails, the
    // strict rule still reports the silence, so it must refuse before it maps, while the other
    // rule gets as far as the mapping error.
    const char* linux_reason;  // after "playfield: /dev/fb0: "; empty: mapped
    const char* gp2x_reason;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.why; }

class FramebufferStart : public testing::TestWithParam<StartCase> {};

TEST_P(FramebufferStart, MapsAFramebufferOrARegularFileAndRefusesTheRestInOneLine) {
    // Set once for both rounds of the loop, which is enough because the calls only read it.
    device = GetParam().stand_in;
    for (const auto& [silent, reason] : {std::pair{SilentDevice::refused, GetParam().linux_reason},
                                         std::pair{SilentDevice::taken_as_in_the_demos_mode, GetParam().gp2x_reason}}) {
        // A new line for each round: text is appended, so a complaint left from the first rule
        // would spoil the exact comparison under the second.
        MessageLine complaint;
        void* const mapped = StartFramebuffer("/dev/fb0", kStandInCalls, silent, complaint);
        // Tests the first character, not the pointer: an empty reason is a valid string that means
        // the start must succeed.
        if (*reason == '\0') {
            EXPECT_EQ(mapped, frame) << complaint.text();
        } else {
            EXPECT_EQ(mapped, nullptr);
            // The reason in the table leaves out the program's name and the path, which are added
            // here, so the full line is checked, prefix included.
            EXPECT_EQ(complaint.text(), std::string("playfield: /dev/fb0: ") + reason);
        }
    }
}

constexpr const char* kNotAnswering = "not a framebuffer: a character device that answers no framebuffer query";

// Some rows work in pairs. The same ENOSPC stops the regular file but not the framebuffer, which
// shows that reserving matters for the file alone. Files of 153600 and 153599 bytes lie on either
// side of the size limit. The block device, FIFO and socket answer no query, yet are refused under
// both rules, so accepting silence extends to character devices only.
INSTANTIATE_TEST_SUITE_P(
    Table, FramebufferStart,
    testing::Values(
        StartCase{"a framebuffer in the demo's mode", StandIn{}, "", ""},
        StartCase{"no device", With({}, [](StandIn& d) { d.open_error = ENOENT; }),
                  "cannot be opened: No such file or directory", "cannot be opened: No such file or directory"},
        StartCase{"an open refused for an error without words here",
                  With({}, [](StandIn& d) { d.open_error = 4000; }), "cannot be opened: error 4000",
                  "cannot be opened: error 4000"},
        StartCase{"a framebuffer in another mode", With({}, [](StandIn& d) { d.width = 640; }),
                  "the display is in mode 640x240 at 16 bpp (red 11/5, green 5/6, blue 0/5), 640-byte lines; "
                  "the demo needs 320x240 at 16 bpp (red 11/5, green 5/6, blue 0/5), 640-byte lines",
                  "the display is in mode 640x240 at 16 bpp (red 11/5, green 5/6, blue 0/5), 640-byte lines; "
                  "the demo needs 320x240 at 16 bpp (red 11/5, green 5/6, blue 0/5), 640-byte lines"},
        StartCase{"a framebuffer short of a frame", With({}, [](StandIn& d) { d.memory = 1000; }),
                  "the device has memory for 1000 bytes; one frame needs 153600",
                  "the device has memory for 1000 bytes; one frame needs 153600"},
        StartCase{"a framebuffer whose mapping is refused", With({}, [](StandIn& d) { d.map_error = ENODEV; }),
                  "cannot be mapped: No such device", "cannot be mapped: No such device"},
        StartCase{"a character device that answers no query", Silent(), kNotAnswering, ""},
        StartCase{"a character device that answers only the fixed query",
                  With({}, [](StandIn& d) { d.answers_variable = false; }), kNotAnswering, ""},
        StartCase{"a silent device whose mapping is refused",
                  With(Silent(), [](StandIn& d) { d.map_error = ENODEV; }), kNotAnswering,
                  "cannot be mapped: No such device"},
        StartCase{"a regular file of a frame", RegularFile(153600), "", ""},
        StartCase{"a sparse regular file on a full file system",
                  With(RegularFile(153600), [](StandIn& d) { d.reserve_error = ENOSPC; }),
                  "its blocks cannot be reserved: No space left on device",
                  "its blocks cannot be reserved: No space left on device"},
        StartCase{"a framebuffer, which has no blocks to reserve",
                  With({}, [](StandIn& d) { d.reserve_error = ENOSPC; }), "", ""},
        StartCase{"a regular file short of a frame", RegularFile(153599),
                  "the file holds 153599 bytes; one frame needs 153600",
                  "the file holds 153599 bytes; one frame needs 153600"},
        StartCase{"a block device", With(Silent(), [](StandIn& d) { d.file_mode = S_IFBLK | 0660; }),
                  "not a framebuffer: a block device", "not a framebuffer: a block device"},
        StartCase{"a FIFO", With(Silent(), [](StandIn& d) { d.file_mode = S_IFIFO | 0600; }),
                  "neither a framebuffer nor a regular file", "neither a framebuffer nor a regular file"},
        StartCase{"a socket", With(Silent(), [](StandIn& d) { d.file_mode = S_IFSOCK | 0600; }),
                  "neither a framebuffer nor a regular file", "neither a framebuffer nor a regular file"}));

// The program without a C library says an error in the C library's words.
TEST(ErrorText, IsTheCLibrarysForEveryErrorItHasWordsFor) {
    // Starts at 1 because 0 is not an error. Linux's generic numbering ends well below 200, so the
    // range also takes in numbers that have no meaning.
    for (unsigned number = 1; number < 200; ++number) {
        MessageLine line;
        AppendErrorText(line, number);
        const std::string words = line.text();
        // The fallback "error N" means there are no words for this number, and it is passed over.
        // A table with no words at all would get through this loop, which is why the second one is
        // needed.
        if (words != "error " + std::to_string(number)) {
            // strerror follows the locale; a program that never calls setlocale stays in the "C"
            // locale, whose words are the ones compared.
            EXPECT_EQ(words, std::strerror(static_cast<int>(number)));
        }
    }
    // These numbers must have words of their own: the fallback, such as "error 2" for ENOENT,
    // fails here.
    for (const int common : {ENOENT, EACCES, EISDIR, ENODEV, ENXIO, EPERM, EBUSY, EROFS, ENOMEM, EINVAL}) {
        MessageLine line;
        AppendErrorText(line, static_cast<unsigned>(common));
        EXPECT_STREQ(line.text(), std::strerror(common));
    }
}

}  // namespace
