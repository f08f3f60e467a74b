// What an emulated machine's display shows, grabbed through the emulator's
// QMP socket: the machine is stopped, its display written to a PPM file and
// the machine let go on, so that a grab holds video memory as it was at one
// instant; and keys pressed on its keyboard. Every call waits a few
// seconds at most for the emulator.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// A picture of the display: width x height pixels of three bytes, red,
// green and blue, row after row.
struct Picture {
    int width = 0, height = 0;
    std::string rgb;
};

class QmpDisplay {
public:
    // Connects to `socket`, which the emulator may still be making, and
    // waits at most `limit` for it.
    QmpDisplay(const std::string& socket, std::chrono::milliseconds limit);
    ~QmpDisplay();
    QmpDisplay(const QmpDisplay&) = delete;
    QmpDisplay& operator=(const QmpDisplay&) = delete;

    // The display, through the PPM file `scratch_file`: false, with why in
    // problem(), if the emulator did not give it.
    bool Grab(const std::string& scratch_file, Picture& picture);
    // Presses and releases each key in turn, named as QEMU names them
    // (qcodes: "q", "esc", "pgdn", "spc", "ctrl", ...): false, with why in
    // problem(), if the emulator did not take them.
    bool PressKeys(const std::vector<std::string>& qcodes);
    const std::string& problem() const { return problem_; }

private:
    // Sends one command, a JSON object, and waits for its reply; false
    // where it did not come or was an error.
    bool Execute(const std::string& command);
    // The next line the emulator sends, without its newline.
    bool ReadLine(std::string& line);

    int socket_ = -1;
    std::string received_;
    std::string problem_;
};
