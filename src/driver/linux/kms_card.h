// What playfield-fb finds on a DRM card (KMS), asked through a table of
// calls (driver/linux/kms_calls.h): the connector it plays on (the first
// connected one that shows a lit CRTC, else the first connected one), its
// modes, the CRTC that drives it (the one it is on, else the first free one
// its encoders can use) as it was found, the pixel formats of that CRTC's
// primary plane, and whether the display can be had (DRM master). Also:
// which card plays when none is named, and the modes a person can ask for.
#pragma once

#include "driver/linux/kms_calls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CardDisplay {
    int descriptor = -1;
    std::uint32_t connector = 0;
    std::string connector_name;  // as the kernel names it: HDMI-A-1, Virtual-1
    std::vector<drm_mode_modeinfo> modes;
    std::uint32_t crtc = 0;
    // The CRTC as found (its framebuffer, mode and position) and the
    // connectors it drove, to be put back.
    drm_mode_crtc found{};
    std::vector<std::uint32_t> found_connectors;
    // The formats of the CRTC's primary plane (XRGB8888 alone where the
    // card shows no planes).
    std::vector<std::uint32_t> formats;
    bool master = false;
};

// Whether the CRTC was showing a picture when found.
inline bool Lit(const CardDisplay& display) { return display.found.mode_valid != 0 && display.found.fb_id != 0; }

enum class CardAnswer {
    taken,     // the display is ours to play on
    held,      // it is another program's (no DRM master, or no CRTC free)
    unusable,  // no display can be shown through it: `reason` says why
};

// Opens the card at `path` and reads what it drives into `display`; asks
// for DRM master last, so that a held card's modes are read too. On
// `unusable`, the descriptor is closed again and `reason` holds one line.
CardAnswer OpenCard(const KmsCalls& calls, const char* path, CardDisplay& display, std::string& reason);

// The line of a display another program holds, naming what to run instead.
std::string HeldLine();

// The path of the first card (/dev/dri/card0 onward) that is taken for
// play, or, where `for_listing`, the first with a display connected, held
// or not, with `display` read from it; nothing where there is none.
std::optional<std::string> FirstCard(const KmsCalls& calls, bool for_listing, CardDisplay& display);

// A mode a person asks for: WIDTHxHEIGHT or WIDTHxHEIGHT@HZ.
struct ModeRequest {
    unsigned width = 0, height = 0;
    unsigned hz = 0;  // 0: any refresh
};
// False where `text` is not one.
bool ReadModeRequest(const std::string& text, ModeRequest& request);

// The mode to play in: the one asked for (the first of the connector's
// modes that matches it), else the CRTC's where it is lit, else the
// connector's preferred mode (its first where none is marked). Null, with
// one line in `reason`, where the mode asked for is not one of them.
const drm_mode_modeinfo* ChosenMode(const CardDisplay& display, const std::optional<ModeRequest>& request,
                                    std::string& reason);

// The connector's modes, one line each: "1920x1080@60", " preferred"
// after the preferred one, " current" after the CRTC's; a mode that would
// read as one before it (another timing of the same size and rate) is left
// out, since --mode would pick the first.
std::vector<std::string> ModeLines(const CardDisplay& display);

// The mode's size and refresh in words: "1920x1080 60 Hz", "720x480 59.94 Hz".
std::string ModeInWords(const drm_mode_modeinfo& mode);
// The time between the mode's vertical blanks, in nanoseconds.
std::int64_t BlankPeriod(const drm_mode_modeinfo& mode);
