// console-probe TERMINAL mode|type KEYS, a guest's tool for the tests of
// playfield-fb on a virtual terminal: "mode" prints the terminal's mode,
// text or graphics (KDGETMODE); "type" puts KEYS into its input as if they
// were typed there (TIOCSTI, which root may do on any terminal). Exit
// status 1, with one line on standard error, where it cannot.
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
    const std::string_view verb = argc >= 3 ? argv[2] : "";
    if (!(argc == 3 && verb == "mode") && !(argc == 4 && verb == "type")) {
        std::fprintf(stderr, "usage: console-probe TERMINAL mode|type KEYS\n");
        return 2;
    }
    const int terminal = open(argv[1], O_RDWR | O_NOCTTY);
    if (terminal < 0) {
        std::fprintf(stderr, "console-probe: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    if (verb == "mode") {
        int mode = 0;
        if (ioctl(terminal, KDGETMODE, &mode) != 0) {
            std::fprintf(stderr, "console-probe: %s: KDGETMODE: %s\n", argv[1], std::strerror(errno));
            return 1;
        }
        std::printf("%s\n", mode == KD_TEXT ? "text" : mode == KD_GRAPHICS ? "graphics" : "unknown");
        return 0;
    }
    for (const char* key = argv[3]; *key != '\0'; ++key) {
        if (ioctl(terminal, TIOCSTI, key) != 0) {
            std::fprintf(stderr, "console-probe: %s: TIOCSTI: %s\n", argv[1], std::strerror(errno));
            return 1;
        }
    }
    return 0;
}
