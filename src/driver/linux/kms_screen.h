// playfield-fb's frames on a DRM card (KMS), as the paced loop's screen
// (any_display/frame_screen.h). Three dumb buffers of the mode's size (two
// where the card gives no third), black but for the picture: each frame is
// drawn into one that is neither on the screen nor queued to be, by the
// engine straight where the buffer is in the demo's layout (RGB565 at scale
// 1, rows 640 bytes apart), else widened onto it from memory
// (any_display/frame_widening.h); then a page flip asks the card to show it
// at the vertical blank its due time falls to (driver/linux/kms_blanks.h),
// and its completion event, read from the card, says when it did. Of two
// frames due within a blank of each other whose nearest blank is the same
// (frames due faster than the display's refresh) the second is not shown,
// so that the pace holds; a frame late for its blank for any other reason
// shows at the next one it can make.
//
// Start sets the CRTC to the mode on the connector with a black buffer;
// Restore sets it back as it was found (its framebuffer, mode, position
// and connectors, or off where it was off) and drops DRM master, so that
// the console's own picture shows again.
#pragma once

#include "any_display/frame_screen.h"
#include "any_display/frame_widening.h"
#include "any_display/picture_placement.h"
#include "driver/linux/kms_blanks.h"
#include "driver/linux/kms_card.h"
#include "driver/linux/kms_formats.h"

#include <cstdint>
#include <string>
#include <vector>

class KmsScreen final : public FrameScreen {
public:
    // For `display` (open, DRM master held), to play in `mode` in `format`
    // at `scale`, which fits the mode.
    KmsScreen(const KmsCalls& calls, const CardDisplay& display, const drm_mode_modeinfo& mode,
              const KmsFormat& format, unsigned scale);

    // Makes the buffers. Returns an empty string, or one line saying what
    // failed.
    std::string Open();
    unsigned buffers() const { return buffer_count_; }

    // Makes every buffer black and shows the first on the connector in the
    // mode. Returns an empty string, or one line saying what failed.
    std::string Start();

    bool NextFrameMemory(std::uint16_t*& straight, MessageLine& failure) override;
    bool Show(const std::uint16_t* frame, std::int64_t due, MessageLine& failure) override;
    bool WaitsForBlank() const override { return true; }
    // Gives the display back as Restore does, once the flip asked for has
    // shown; Resume takes master again and shows the last frame shown.
    bool Suspend(MessageLine& failure) override;
    bool Resume(MessageLine& failure) override;

    // Puts the CRTC back as found and drops DRM master, where the display
    // was taken. Only system calls, so a signal handler may call it.
    void Restore();

private:
    struct Buffer {
        std::uint32_t handle = 0;
        std::uint32_t framebuffer = 0;
        std::uint32_t pitch = 0;
        std::uint64_t size = 0;
        unsigned char* memory = nullptr;
    };

    std::string MakeBuffer(Buffer& buffer);
    long SetCrtc(std::uint32_t framebuffer);
    // Where the card times its blanks, the last one it counted.
    void ReadBlankCount();
    // The index of a buffer neither shown nor queued, once there is one.
    int FreeBuffer(MessageLine& failure);
    // Until the flip asked for has shown; false, with the line in
    // `failure`, where the card fails or shows nothing for a second.
    bool AwaitFlip(MessageLine& failure);
    long Ask(unsigned long request, void* argument) const;

    static constexpr int kMostBuffers = 3;

    const KmsCalls& calls_;
    const int descriptor_;
    const std::uint32_t crtc_;
    std::uint32_t connector_;
    drm_mode_modeinfo mode_;
    const KmsFormat& format_;
    const unsigned scale_;
    // The CRTC as found, ready for Restore.
    std::vector<std::uint32_t> found_connectors_;
    drm_mode_crtc found_;

    FrameWidening widening_;
    Buffer buffers_[kMostBuffers];
    unsigned buffer_count_ = 0;
    unsigned long picture_offset_ = 0;
    bool straight_ = false;

    int on_screen_ = -1, queued_ = -1, drawing_ = -1;
    // The last frame flipped to: when it was due, and the blank nearest it.
    bool flipped_ = false;
    std::int64_t flipped_due_ = 0, flipped_nearest_ = 0;
    bool card_times_blanks_ = false;
    BlankClock blanks_;
    volatile bool taken_ = false;
};
