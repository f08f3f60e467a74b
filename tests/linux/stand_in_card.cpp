// The stand-in card's objects, buffers, flips and clock.
#include "tests/linux/stand_in_card.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Plays the kernel's side of a DRM card in memory, on a clock that moves only when a call advances
// it. The table of calls at the end finds a card through stand_in_system and hands requests to
// Ioctl, Map, Read and WaitReadable. A page flip is queued with a checksum of its buffer;
// advancing the clock past its blank lands it, which records a landing and appends the completion
// event that Read gives out. Comparing checksums at queueing, landing and replacement turns a
// write to a busy buffer into an entry in faults. Buffers must therefore be created, given a
// framebuffer and drawn before they are flipped to.
StandInSystem stand_in_system;

namespace {

constexpr std::uint32_t kTypeProperty = 90;

std::string ModeWords(const drm_mode_modeinfo& mode) {
    return std::to_string(mode.hdisplay) + "x" + std::to_string(mode.vdisplay) + "@" + std::to_string(mode.vrefresh);
}

// Follows DRM's way of asking twice: a first call with too little room learns the count, a second
// brings the array. It copies all items or none, so the pointer is not touched when room is short.
// Callers must copy before they overwrite the count field, since that field is the room.
template <typename T>
void CopyOut(std::uint64_t pointer, std::uint32_t room, const std::vector<T>& items) {
    if (room >= items.size() && !items.empty())
        std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(pointer)), items.data(), items.size() * sizeof(T));
}

template <typename T>
T* Find(std::vector<T>& items, std::uint32_t id) {
    for (T& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

// Descriptors are 3 plus the card's place in the list. A descriptor below 3 wraps to a huge place
// in the unsigned cast, so the one comparison turns it away too.
StandInCard* CardOf(int descriptor) {
    const std::size_t place = static_cast<std::size_t>(descriptor - 3);
    return place < stand_in_system.cards.size() ? stand_in_system.cards[place].second : nullptr;
}

// Time for the whole system is the first card's clock, so the list must begin with a real card
// before the time or sleep calls are used.
StandInCard& ClockCard() { return *stand_in_system.cards.front().second; }

}  // namespace

// The totals stay at 1000 whatever the size, so a refresh rate worked out from the clock and
// totals agrees exactly with vrefresh.
drm_mode_modeinfo StandInMode(unsigned width, unsigned height, unsigned hz, bool preferred) {
    drm_mode_modeinfo mode{};
    mode.clock = hz * 1000;  // kHz: 1000 x 1000 clocks take 1/hz s
    mode.hdisplay = static_cast<std::uint16_t>(width);
    mode.htotal = 1000;
    mode.vdisplay = static_cast<std::uint16_t>(height);
    mode.vtotal = 1000;
    mode.vrefresh = hz;
    mode.type = DRM_MODE_TYPE_DRIVER | (preferred ? DRM_MODE_TYPE_PREFERRED : 0);
    std::snprintf(mode.name, sizeof mode.name, "%ux%u", width, height);
    return mode;
}

// One connector (30), encoder (20) and CRTC (10), linked to each other only if `current` is an
// index into `modes`; a negative one leaves the CRTC off, with zero ids and no framebuffer.
StandInCard StandInCard::Lit(std::vector<drm_mode_modeinfo> modes, int current, std::vector<std::uint32_t> formats) {
    StandInCard card;
    card.connectors = {{30, DRM_MODE_CONNECTOR_VIRTUAL, 1, true, modes, current >= 0 ? 20u : 0u, {20}}};
    card.encoders = {{20, current >= 0 ? 10u : 0u, 1}};
    StandInCrtc crtc{10};
    if (current >= 0) {
        // Framebuffer 5 has no entry in framebuffers_, so its checksum is 0 and the write checks
        // pass over it.
        crtc.fb = 5;
        crtc.mode = modes[static_cast<std::size_t>(current)];
    }
    card.crtcs = {crtc};
    // The overlay plane (type 0) comes first with formats of its own; `formats` belongs to the
    // primary plane (type 1). A program that takes the first plane without asking its type reads
    // the wrong list.
    card.planes = {{40, 0, 1, {DRM_FORMAT_RGB565, DRM_FORMAT_XRGB8888}}, {41, 1, 1, formats}};
    // Whole nanoseconds, rounded down: 60 Hz gives 16,666,666.
    card.blank_period = 1'000'000'000 / (current >= 0 ? modes[static_cast<std::size_t>(current)].vrefresh : 60);
    return card;
}

// Each step can be undone modulo 2^64, because the multiplier is odd, so a change to a single word
// always changes the result. Bytes after the last whole eight are not read. An unknown
// framebuffer, 0 included, gives 0.
std::uint64_t StandInCard::Checksum(std::uint32_t fb) const {
    const auto found = framebuffers_.find(fb);
    if (found == framebuffers_.end()) return 0;
    const std::vector<unsigned char>& memory = dumbs_.at(found->second.handle).memory;
    std::uint64_t sum = 1469598103934665603ULL;
    for (std::size_t at = 0; at + 8 <= memory.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, memory.data() + at, 8);
        sum = (sum ^ word) * 1099511628211ULL;
    }
    return sum;
}

// The count of the last blank at or before `time`: that of the blank at
// first_blank is kFirstCount, as a card counts from where it was.
std::uint64_t StandInCard::CountAt(std::int64_t time) const {
    std::int64_t n = (time - first_blank) / blank_period;
    // Division rounds toward zero, which is one too many before first_blank. With first_blank
    // 3,210,987, a period of 16,666,666 and time 1,000,000, n comes out as 0, whose blank is still
    // ahead, so it becomes -1.
    if (first_blank + n * blank_period > time) --n;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(kFirstCount) + n);
}

std::int64_t StandInCard::TimeOf(std::uint64_t count) const {
    return first_blank + (static_cast<std::int64_t>(count) - static_cast<std::int64_t>(kFirstCount)) * blank_period;
}

// The blank at which the queued flip shows; -1 if none.
std::int64_t StandInCard::NextLanding() const {
    // A flip that never completes stays queued, so later flips are answered with -EBUSY.
    if (queued_ == 0 || !completes_flips) return -1;
    if (!times_blanks) return queued_at_;
    // A flip needs `latch` of lead before a blank to make it.
    const std::int64_t soonest = queued_at_ + latch;
    const std::uint64_t before = CountAt(soonest);
    // A blank exactly at `soonest` is still made. With blanks at 3,210,987 and 19,877,653, a
    // soonest of 3,210,987 lands on the first and 3,210,988 on the second.
    return TimeOf(before) == soonest ? soonest : TimeOf(before + 1);
}

// Needs a queued flip. The outgoing buffer is checked before the CRTC changes, as this is the last
// moment at which a write to it counts as a fault; from here on the program may draw in it.
void StandInCard::Land(std::int64_t time, std::uint64_t count) {
    const std::uint32_t before = Shown();
    if (before != 0 && framebuffers_.count(before) != 0 && Checksum(before) != shown_sum_)
        faults.push_back("framebuffer " + std::to_string(before) + " written while on the screen");
    if (Checksum(queued_) != queued_sum_)
        faults.push_back("framebuffer " + std::to_string(queued_) + " written while queued");
    crtcs.front().fb = queued_;
    // The sum from queueing is carried over, not taken afresh, so the frame is held to what it was
    // when the program handed it over.
    shown_sum_ = queued_sum_;
    // The marker pixel is read at landing and identifies the frame that showed.
    landings.push_back({time, count, queued_, Pixel(queued_, marker_offset)});

    drm_event_vblank event{};
    event.base.type = DRM_EVENT_FLIP_COMPLETE;
    event.base.length = sizeof event;
    event.user_data = queued_data_;
    event.tv_sec = static_cast<std::uint32_t>(time / 1'000'000'000);
    // The event carries microseconds, so up to 999 ns are lost: a landing at 3,210,987 ns is
    // reported as 3,210 us. The landings list keeps the full time.
    event.tv_usec = static_cast<std::uint32_t>(time % 1'000'000'000 / 1000);
    event.sequence = static_cast<std::uint32_t>(count);
    event.crtc_id = crtcs.front().id;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&event);
    events_.insert(events_.end(), bytes, bytes + sizeof event);
    // Cleared last, since the lines above still use it. This ends the loop in AdvanceTo and lets
    // the next page flip in.
    queued_ = 0;
}

// The clock stops at the landing on its way, and max keeps it from running backwards: a time
// already past leaves it alone but still lands a flip that is due.
void StandInCard::AdvanceTo(std::int64_t time) {
    for (std::int64_t landing = NextLanding(); landing >= 0 && landing <= time; landing = NextLanding()) {
        clock = std::max(clock, landing);
        Land(landing, times_blanks ? CountAt(landing) : 0);
    }
    clock = std::max(clock, time);
}

// Land checks a buffer only when another replaces it, so the last frame shown needs this call of
// its own.
void StandInCard::CheckShown() {
    const std::uint32_t shown = Shown();
    if (framebuffers_.count(shown) != 0 && Checksum(shown) != shown_sum_)
        faults.push_back("framebuffer " + std::to_string(shown) + " written while on the screen");
}

// The framebuffer must be known, or at() throws, and the pixel must lie inside the buffer. A
// two-byte marker leaves the upper half 0 on a little-endian machine; a four-byte one includes the
// unused X byte.
std::uint32_t StandInCard::Pixel(std::uint32_t fb, std::uint64_t offset) const {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, dumbs_.at(framebuffers_.at(fb).handle).memory.data() + offset, marker_bytes);
    return pixel;
}

// The offset is the handle shifted by 12, as MAP_DUMB gives it. The program gets the vector's own
// memory, so what it draws is what Checksum and Pixel read.
long StandInCard::Map(unsigned long length, std::uint64_t offset) {
    const auto found = dumbs_.find(static_cast<std::uint32_t>(offset >> 12));
    if (found == dumbs_.end() || length > found->second.memory.size()) return -EINVAL;
    return reinterpret_cast<long>(found->second.memory.data());
}

// Bytes given are removed. A buffer shorter than the pending events leaves the rest, even part of
// an event, for the next read.
long StandInCard::Read(void* buffer, unsigned long length) {
    const std::size_t given = std::min<std::size_t>(length, events_.size());
    std::memcpy(buffer, events_.data(), given);
    events_.erase(events_.begin(), events_.begin() + static_cast<long>(given));
    return static_cast<long>(given);
}

// Pending events answer at once without moving the clock. Otherwise time jumps to the landing if
// it falls within the timeout, the end included, or else passes the whole timeout and the answer
// is 0.
long StandInCard::WaitReadable(std::int64_t timeout) {
    if (events_.empty()) {
        const std::int64_t landing = NextLanding();
        AdvanceTo(landing >= 0 && landing <= clock + timeout ? landing : clock + timeout);
    }
    return events_.empty() ? 0 : 1;
}

// Answers like the raw system call: 0 or a negative errno, with results written into the caller's
// structure. Only master changes, CRTC settings and accepted flips are noted in `asked`.
long StandInCard::Ioctl(unsigned long request, void* argument) {
    switch (request) {
    case DRM_IOCTL_GET_CAP: {
        auto& cap = *static_cast<drm_get_cap*>(argument);
        if (cap.capability != DRM_CAP_DUMB_BUFFER) return -EINVAL;
        cap.value = makes_dumb_buffers ? 1 : 0;
        return 0;
    }
    case DRM_IOCTL_SET_CLIENT_CAP: {
        auto& cap = *static_cast<drm_set_client_cap*>(argument);
        if (cap.capability == DRM_CLIENT_CAP_UNIVERSAL_PLANES) universal_planes = cap.value != 0;
        return 0;
    }
    case DRM_IOCTL_SET_MASTER:
        asked.push_back("set master");
        // A refusal also leaves the card without master, so later CRTC settings and flips get
        // -EACCES.
        master = master_answer == 0;
        return master_answer;
    case DRM_IOCTL_DROP_MASTER:
        asked.push_back("drop master");
        master = false;
        return 0;
    case DRM_IOCTL_MODE_GETRESOURCES: {
        auto& resources = *static_cast<drm_mode_card_res*>(argument);
        std::vector<std::uint32_t> crtc_ids, connector_ids;
        for (const StandInCrtc& crtc : crtcs) crtc_ids.push_back(crtc.id);
        for (const StandInConnector& connector : connectors) connector_ids.push_back(connector.id);
        CopyOut(resources.crtc_id_ptr, resources.count_crtcs, crtc_ids);
        CopyOut(resources.connector_id_ptr, resources.count_connectors, connector_ids);
        resources.count_crtcs = static_cast<std::uint32_t>(crtc_ids.size());
        resources.count_connectors = static_cast<std::uint32_t>(connector_ids.size());
        resources.count_encoders = static_cast<std::uint32_t>(encoders.size());
        return 0;
    }
    case DRM_IOCTL_MODE_GETCONNECTOR: {
        auto& asked_for = *static_cast<drm_mode_get_connector*>(argument);
        const StandInConnector* connector = Find(connectors, asked_for.connector_id);
        if (connector == nullptr) return -ENOENT;
        CopyOut(asked_for.modes_ptr, asked_for.count_modes, connector->modes);
        CopyOut(asked_for.encoders_ptr, asked_for.count_encoders, connector->encoders);
        asked_for.count_modes = static_cast<std::uint32_t>(connector->modes.size());
        asked_for.count_encoders = static_cast<std::uint32_t>(connector->encoders.size());
        asked_for.count_props = 0;
        asked_for.encoder_id = connector->encoder;
        asked_for.connector_type = connector->type;
        asked_for.connector_type_id = connector->type_id;
        asked_for.connection = connector->connected ? 1 : 2;
        return 0;
    }
    case DRM_IOCTL_MODE_GETENCODER: {
        auto& asked_for = *static_cast<drm_mode_get_encoder*>(argument);
        const StandInEncoder* encoder = Find(encoders, asked_for.encoder_id);
        if (encoder == nullptr) return -ENOENT;
        asked_for.crtc_id = encoder->crtc;
        asked_for.possible_crtcs = encoder->possible_crtcs;
        return 0;
    }
    case DRM_IOCTL_MODE_GETCRTC: {
        auto& asked_for = *static_cast<drm_mode_crtc*>(argument);
        const StandInCrtc* crtc = Find(crtcs, asked_for.crtc_id);
        if (crtc == nullptr) return -ENOENT;
        asked_for.fb_id = crtc->fb;
        asked_for.x = crtc->x;
        asked_for.y = crtc->y;
        // Framebuffer 0 stands for a CRTC that is off, here and in GET_SEQUENCE.
        asked_for.mode_valid = crtc->fb != 0;
        asked_for.mode = crtc->mode;
        return 0;
    }
    case DRM_IOCTL_MODE_SETCRTC: {
        auto& set = *static_cast<drm_mode_crtc*>(argument);
        // Refused before anything is noted, so `asked` holds only settings that took effect.
        if (!master) return -EACCES;
        StandInCrtc* crtc = Find(crtcs, set.crtc_id);
        if (crtc == nullptr) return -ENOENT;
        // Landing the flip first also keeps it from replacing the new framebuffer afterwards.
        AdvanceTo(NextLanding() >= 0 ? NextLanding() : clock);  // the kernel waits for a queued flip
        std::string words = "setcrtc " + std::to_string(set.crtc_id);
        if (set.mode_valid == 0) {
            words += " off";
        } else {
            words += " fb " + std::to_string(set.fb_id) + " " + ModeWords(set.mode) + " at " + std::to_string(set.x) +
                     "," + std::to_string(set.y) + " on";
            const auto* ids = reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(set.set_connectors_ptr));
            for (std::uint32_t c = 0; c < set.count_connectors; ++c) words += " " + std::to_string(ids[c]);
        }
        asked.push_back(words);
        // Must come before the framebuffer changes, while shown_sum_ still belongs to the old one.
        CheckShown();
        crtc->fb = set.mode_valid != 0 ? set.fb_id : 0;
        crtc->mode = set.mode;
        crtc->x = set.x;
        crtc->y = set.y;
        shown_sum_ = Checksum(crtc->fb);
        return 0;
    }
    case DRM_IOCTL_MODE_GETPLANERESOURCES: {
        if (!shows_planes) return -EINVAL;
        auto& resources = *static_cast<drm_mode_get_plane_res*>(argument);
        std::vector<std::uint32_t> ids;
        // As in the kernel, a client that has not asked for universal planes sees overlay planes
        // only.
        for (const StandInPlane& plane : planes)
            if (plane.type == 0 || universal_planes) ids.push_back(plane.id);
        CopyOut(resources.plane_id_ptr, resources.count_planes, ids);
        resources.count_planes = static_cast<std::uint32_t>(ids.size());
        return 0;
    }
    case DRM_IOCTL_MODE_GETPLANE: {
        auto& asked_for = *static_cast<drm_mode_get_plane*>(argument);
        const StandInPlane* plane = Find(planes, asked_for.plane_id);
        if (plane == nullptr) return -ENOENT;
        CopyOut(asked_for.format_type_ptr, asked_for.count_format_types, plane->formats);
        asked_for.count_format_types = static_cast<std::uint32_t>(plane->formats.size());
        asked_for.possible_crtcs = plane->possible_crtcs;
        return 0;
    }
    case DRM_IOCTL_MODE_OBJ_GETPROPERTIES: {
        auto& asked_for = *static_cast<drm_mode_obj_get_properties*>(argument);
        const StandInPlane* plane = Find(planes, asked_for.obj_id);
        if (plane == nullptr || asked_for.obj_type != DRM_MODE_OBJECT_PLANE) return -ENOENT;
        CopyOut(asked_for.props_ptr, asked_for.count_props, std::vector<std::uint32_t>{kTypeProperty});
        CopyOut(asked_for.prop_values_ptr, asked_for.count_props, std::vector<std::uint64_t>{plane->type});
        // Set after both copies, which take their room from it.
        asked_for.count_props = 1;
        return 0;
    }
    case DRM_IOCTL_MODE_GETPROPERTY: {
        auto& property = *static_cast<drm_mode_get_property*>(argument);
        if (property.prop_id != kTypeProperty) return -ENOENT;
        std::snprintf(property.name, sizeof property.name, "type");
        return 0;
    }
    case DRM_IOCTL_MODE_CREATE_DUMB: {
        auto& dumb = *static_cast<drm_mode_create_dumb*>(argument);
        // No request here frees a buffer, so the limit counts all that were ever made.
        if (dumbs_.size() >= dumb_buffers_it_can_make) return -ENOMEM;
        const std::uint32_t row = dumb.width * dumb.bpp / 8;
        // With 64-byte alignment, 700 pixels at 32 bits are 2,800 bytes and get a pitch of 2,816,
        // so a program must step rows by pitch, not width.
        dumb.pitch = (row + pitch_alignment - 1) / pitch_alignment * pitch_alignment;
        dumb.size = static_cast<std::uint64_t>(dumb.pitch) * dumb.height;
        dumb.handle = next_id_++;
        // Whatever a buffer held before: the program must make it black.
        dumbs_[dumb.handle] = {std::vector<unsigned char>(dumb.size, 0x5a), dumb.pitch};
        return 0;
    }
    case DRM_IOCTL_MODE_ADDFB2: {
        auto& framebuffer = *static_cast<drm_mode_fb_cmd2*>(argument);
        if (dumbs_.count(framebuffer.handles[0]) == 0) return -ENOENT;
        // Handles and framebuffer ids come from one counter, so they never coincide and one used
        // in place of the other is not found.
        framebuffer.fb_id = next_id_++;
        framebuffers_[framebuffer.fb_id] = {framebuffer.handles[0], framebuffer.pixel_format};
        return 0;
    }
    case DRM_IOCTL_MODE_MAP_DUMB: {
        auto& map = *static_cast<drm_mode_map_dumb*>(argument);
        // The handle is not checked here; Map refuses one it does not know.
        map.offset = static_cast<std::uint64_t>(map.handle) << 12;
        return 0;
    }
    case DRM_IOCTL_MODE_PAGE_FLIP: {
        auto& flip = *static_cast<drm_mode_crtc_page_flip*>(argument);
        if (!master) return -EACCES;
        if (queued_ != 0) return -EBUSY;
        if (framebuffers_.count(flip.fb_id) == 0 || (flip.flags & DRM_MODE_PAGE_FLIP_EVENT) == 0) return -EINVAL;
        // Comes after the card's own checks, and a flip refused here is neither queued nor noted.
        if (flip_answer != 0) return flip_answer;
        asked.push_back("flip " + std::to_string(flip.fb_id));
        queued_ = flip.fb_id;
        queued_data_ = flip.user_data;
        queued_at_ = clock;
        // The frame must be fully drawn by now: any later change to the buffer shows up as a
        // fault.
        queued_sum_ = Checksum(queued_);
        // No time passes, but on a card that does not time its blanks the flip lands here, before
        // the call returns.
        AdvanceTo(clock);
        return 0;
    }
    case DRM_IOCTL_CRTC_GET_SEQUENCE: {
        auto& sequence = *static_cast<drm_crtc_get_sequence*>(argument);
        if (!times_blanks) return -EOPNOTSUPP;
        sequence.active = crtcs.front().fb != 0;
        sequence.sequence = CountAt(clock);
        // The time of the last blank, not of the call.
        sequence.sequence_ns = TimeOf(sequence.sequence);
        return 0;
    }
    default:
        return -EINVAL;
    }
}

// The entries are matched to KmsCalls by position, so their order must follow its declaration.
const KmsCalls kStandInKmsCalls = {
    [](const char* path) {
        // A path listed without a card answers 0, one not listed at all -ENOENT.
        for (const auto& [name, card] : stand_in_system.cards)
            if (name == path) return card != nullptr ? 1L : 0L;
        return static_cast<long>(-ENOENT);
    },
    [](const char* path) {
        for (std::size_t c = 0; c < stand_in_system.cards.size(); ++c)
            if (stand_in_system.cards[c].first == path && stand_in_system.cards[c].second != nullptr)
                return static_cast<long>(3 + c);
        return static_cast<long>(-ENOENT);
    },
    [](int descriptor) {
        // Closing only notes the path. The card keeps its state and its descriptor still works.
        stand_in_system.closed.push_back(stand_in_system.cards[static_cast<std::size_t>(descriptor - 3)].first);
        return 0L;
    },
    [](int descriptor, unsigned long request, void* argument) {
        StandInCard* card = CardOf(descriptor);
        return card != nullptr ? card->Ioctl(request, argument) : static_cast<long>(-EBADF);
    },
    [](int descriptor, unsigned long length, std::uint64_t offset) { return CardOf(descriptor)->Map(length, offset); },
    [](int descriptor, void* buffer, unsigned long length) { return CardOf(descriptor)->Read(buffer, length); },
    [](int descriptor, std::int64_t timeout) { return CardOf(descriptor)->WaitReadable(timeout); },
    [] { return ClockCard().clock; },
    [](std::int64_t deadline) { ClockCard().AdvanceTo(deadline); },
};
