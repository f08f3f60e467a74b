// Reading a card's connectors, CRTCs, planes and modes.
#include "driver/linux/kms_card.h"

#include <cerrno>
#include <cstring>

namespace {

// The kernel's names of the kinds of connector (drm_connector.c), by
// DRM_MODE_CONNECTOR_*.
constexpr struct {
    std::uint32_t type;
    const char* name;
} kConnectorKinds[] = {
    {DRM_MODE_CONNECTOR_VGA, "VGA"},
    {DRM_MODE_CONNECTOR_DVII, "DVI-I"},
    {DRM_MODE_CONNECTOR_DVID, "DVI-D"},
    {DRM_MODE_CONNECTOR_DVIA, "DVI-A"},
    {DRM_MODE_CONNECTOR_Composite, "Composite"},
    {DRM_MODE_CONNECTOR_SVIDEO, "SVIDEO"},
    {DRM_MODE_CONNECTOR_LVDS, "LVDS"},
    {DRM_MODE_CONNECTOR_Component, "Component"},
    {DRM_MODE_CONNECTOR_9PinDIN, "DIN"},
    {DRM_MODE_CONNECTOR_DisplayPort, "DP"},
    {DRM_MODE_CONNECTOR_HDMIA, "HDMI-A"},
    {DRM_MODE_CONNECTOR_HDMIB, "HDMI-B"},
    {DRM_MODE_CONNECTOR_TV, "TV"},
    {DRM_MODE_CONNECTOR_eDP, "eDP"},
    {DRM_MODE_CONNECTOR_VIRTUAL, "Virtual"},
    {DRM_MODE_CONNECTOR_DSI, "DSI"},
    {DRM_MODE_CONNECTOR_DPI, "DPI"},
    {DRM_MODE_CONNECTOR_WRITEBACK, "Writeback"},
    {DRM_MODE_CONNECTOR_SPI, "SPI"},
    {DRM_MODE_CONNECTOR_USB, "USB"},
};

// A connector's `connection` where a display is connected (the kernel's
// enum drm_connector_status: 1 connected, 2 disconnected, 3 unknown).
constexpr std::uint32_t kConnected = 1;
// The kernel's value of a plane's "type" property for a primary plane
// (enum drm_plane_type).
constexpr std::uint64_t kPrimaryPlane = 1;
// The cards tried when none is named: the kernel's primary nodes.
constexpr int kCardNodes = 64;
// A mode's width and height are 16-bit fields in the kernel's structure, so no larger number could
// match one. ReadSide holds the refresh to the same limit.
constexpr int kHighestModeSide = 65535;

// The DRM structures carry pointers as 64-bit integers whatever the size of a pointer; going
// through uintptr_t widens a 32-bit address without extending its sign.
std::uint64_t Address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// An ioctl, asked again where a signal or a busy card interrupted it.
long Ask(const KmsCalls& calls, int descriptor, unsigned long request, void* argument) {
    long result;
    do {
        result = calls.ioctl(descriptor, request, argument);
    } while (result == -EINTR || result == -EAGAIN);
    return result;
}

// `result` must be a negated error number, as Ask and the calls return it; strerror wants it
// positive.
std::string Failed(const char* what, long result) {
    return std::string(what) + ": " + std::strerror(static_cast<int>(-result));
}

struct Resources {
    std::vector<std::uint32_t> crtcs, connectors;
};

// The kernel fills an array only where the count given holds it, and says
// how many there are: asked until the counts stand still.
long ReadResources(const KmsCalls& calls, int descriptor, Resources& resources) {
    // The first pass has empty arrays and learns only the counts; the next brings arrays of that
    // size. With 2 CRTCs and 4 connectors, the first answer resizes both arrays and the second
    // fills them and ends the loop. A connector that appears in between changes the count and
    // costs one more pass.
    for (;;) {
        drm_mode_card_res asked{};
        asked.count_crtcs = static_cast<std::uint32_t>(resources.crtcs.size());
        asked.crtc_id_ptr = Address(resources.crtcs.data());
        asked.count_connectors = static_cast<std::uint32_t>(resources.connectors.size());
        asked.connector_id_ptr = Address(resources.connectors.data());
        const long result = Ask(calls, descriptor, DRM_IOCTL_MODE_GETRESOURCES, &asked);
        if (result < 0) return result;
        if (asked.count_crtcs == resources.crtcs.size() && asked.count_connectors == resources.connectors.size())
            return 0;
        resources.crtcs.resize(asked.count_crtcs);
        resources.connectors.resize(asked.count_connectors);
    }
}

// One connector as read, together with the arrays its counts describe. Use the vectors, not the
// addresses inside `info`, to reach the modes and encoders.
struct Connector {
    drm_mode_get_connector info{};
    std::vector<drm_mode_modeinfo> modes;
    std::vector<std::uint32_t> encoders;
    std::uint32_t crtc = 0;  // the CRTC it is on, or 0
};

// The first ask, with no room for modes, makes the kernel probe the
// connector.
long ReadConnector(const KmsCalls& calls, int descriptor, std::uint32_t id, Connector& connector) {
    // `connector` must come in empty, since a count of zero modes is what asks for the probe. The
    // first answer is never accepted, even where its counts match at zero; the arrays are sized
    // from it and a later pass confirms them.
    for (bool first = true;; first = false) {
        drm_mode_get_connector asked{};
        asked.connector_id = id;
        asked.count_modes = static_cast<std::uint32_t>(connector.modes.size());
        asked.modes_ptr = Address(connector.modes.data());
        asked.count_encoders = static_cast<std::uint32_t>(connector.encoders.size());
        asked.encoders_ptr = Address(connector.encoders.data());
        const long result = Ask(calls, descriptor, DRM_IOCTL_MODE_GETCONNECTOR, &asked);
        if (result < 0) return result;
        if (!first && asked.count_modes == connector.modes.size() &&
            asked.count_encoders == connector.encoders.size()) {
            connector.info = asked;
            return 0;
        }
        connector.modes.resize(asked.count_modes);
        connector.encoders.resize(asked.count_encoders);
    }
}

// An id of 0 means no encoder and gives false without asking the card. `encoder` is cleared first,
// so it never keeps values of an earlier read.
bool ReadEncoder(const KmsCalls& calls, int descriptor, std::uint32_t id, drm_mode_get_encoder& encoder) {
    encoder = {};
    encoder.encoder_id = id;
    return id != 0 && Ask(calls, descriptor, DRM_IOCTL_MODE_GETENCODER, &encoder) == 0;
}

// The number counts connectors within one kind, so the first HDMI-A connector reads "HDMI-A-1". A
// type that is not in the table keeps "Unknown" and still gets its number.
std::string ConnectorName(const drm_mode_get_connector& info) {
    const char* kind = "Unknown";
    for (const auto& known : kConnectorKinds)
        if (known.type == info.connector_type) kind = known.name;
    return std::string(kind) + "-" + std::to_string(info.connector_type_id);
}

// Property ids differ from card to card, so the plane's type has to be found by name: first the
// ids and values are read as two parallel arrays, then each id is asked for its name until "type"
// turns up. A plane whose properties cannot be read, or that has no such property, counts as not
// primary.
bool IsPrimaryPlane(const KmsCalls& calls, int descriptor, std::uint32_t plane) {
    std::vector<std::uint32_t> properties;
    std::vector<std::uint64_t> values;
    for (;;) {
        drm_mode_obj_get_properties asked{};
        asked.obj_id = plane;
        asked.obj_type = DRM_MODE_OBJECT_PLANE;
        asked.count_props = static_cast<std::uint32_t>(properties.size());
        asked.props_ptr = Address(properties.data());
        asked.prop_values_ptr = Address(values.data());
        if (Ask(calls, descriptor, DRM_IOCTL_MODE_OBJ_GETPROPERTIES, &asked) < 0) return false;
        if (asked.count_props == properties.size()) break;
        properties.resize(asked.count_props);
        values.resize(asked.count_props);
    }
    for (std::size_t p = 0; p < properties.size(); ++p) {
        drm_mode_get_property property{};
        property.prop_id = properties[p];
        if (Ask(calls, descriptor, DRM_IOCTL_MODE_GETPROPERTY, &property) < 0) continue;
        // The name is a fixed array of DRM_PROP_NAME_LEN bytes, so the comparison is bounded by
        // it. `values[p]` belongs to `properties[p]`.
        if (std::strncmp(property.name, "type", DRM_PROP_NAME_LEN) == 0) return values[p] == kPrimaryPlane;
    }
    return false;
}

// The formats of the primary plane of the CRTC of index `crtc_index`;
// empty where the card shows none.
std::vector<std::uint32_t> PrimaryPlaneFormats(const KmsCalls& calls, int descriptor, unsigned crtc_index) {
    std::vector<std::uint32_t> planes;
    for (;;) {
        drm_mode_get_plane_res asked{};
        asked.count_planes = static_cast<std::uint32_t>(planes.size());
        asked.plane_id_ptr = Address(planes.data());
        if (Ask(calls, descriptor, DRM_IOCTL_MODE_GETPLANERESOURCES, &asked) < 0) return {};
        if (asked.count_planes == planes.size()) break;
        planes.resize(asked.count_planes);
    }
    // Each plane is asked for its format count first and its formats next. A plane that fails,
    // cannot serve the CRTC or is not primary ends only its own inner loop, and the search goes on
    // with the next one.
    for (const std::uint32_t plane : planes) {
        std::vector<std::uint32_t> formats;
        for (;;) {
            drm_mode_get_plane asked{};
            asked.plane_id = plane;
            asked.count_format_types = static_cast<std::uint32_t>(formats.size());
            asked.format_type_ptr = Address(formats.data());
            if (Ask(calls, descriptor, DRM_IOCTL_MODE_GETPLANE, &asked) < 0) break;
            // The mask goes by a CRTC's place in the card's list, not by its id: index 2 tests bit
            // 4. The test comes before the formats are fetched, so planes of other CRTCs cost one
            // call.
            if ((asked.possible_crtcs & (1u << crtc_index)) == 0) break;
            if (asked.count_format_types == formats.size()) {
                if (IsPrimaryPlane(calls, descriptor, plane)) return formats;
                break;
            }
            formats.resize(asked.count_format_types);
        }
    }
    return {};
}

// The name, type and vrefresh are left out, as they describe a mode without changing its signal.
// The CRTC's copy of a mode can thus match the connector's even where, say, only one is marked
// preferred.
bool SameTiming(const drm_mode_modeinfo& a, const drm_mode_modeinfo& b) {
    return a.clock == b.clock && a.hdisplay == b.hdisplay && a.hsync_start == b.hsync_start &&
           a.hsync_end == b.hsync_end && a.htotal == b.htotal && a.hskew == b.hskew && a.vdisplay == b.vdisplay &&
           a.vsync_start == b.vsync_start && a.vsync_end == b.vsync_end && a.vtotal == b.vtotal &&
           a.vscan == b.vscan && a.flags == b.flags;
}

// The pointer leads into `display.modes` and holds only while that vector is unchanged. ModeLines
// compares it by address.
const drm_mode_modeinfo* PreferredMode(const CardDisplay& display) {
    for (const drm_mode_modeinfo& mode : display.modes)
        if ((mode.type & DRM_MODE_TYPE_PREFERRED) != 0) return &mode;
    return display.modes.empty() ? nullptr : &display.modes.front();
}

// vrefresh is a whole number, so two timings, such as 59.94 and 60 Hz at one size, can give the
// same text. ModeLines merges such lines.
std::string ModeText(const drm_mode_modeinfo& mode) {
    return std::to_string(mode.hdisplay) + "x" + std::to_string(mode.vdisplay) + "@" + std::to_string(mode.vrefresh) +
           ((mode.flags & DRM_MODE_FLAG_INTERLACE) != 0 ? " interlaced" : "");
}

bool Interlaced(const drm_mode_modeinfo& mode) { return (mode.flags & DRM_MODE_FLAG_INTERLACE) != 0; }

// The pixel clocks from one vertical blank to the next: half a frame where
// it is interlaced (a blank after each field), twice one where each line
// is scanned twice, and so on.
std::int64_t BlankPixels(const drm_mode_modeinfo& mode) {
    // Widened before multiplying, so the product is taken in 64 bits. Totals of 2200 by 1125 give
    // 2,475,000 pixels, or 1,237,500 where interlaced. A vscan of 0 or 1 both mean that each line
    // is scanned once.
    std::int64_t pixels = static_cast<std::int64_t>(mode.htotal) * mode.vtotal;
    if ((mode.flags & DRM_MODE_FLAG_DBLSCAN) != 0) pixels *= 2;
    if (mode.vscan > 1) pixels *= mode.vscan;
    return Interlaced(mode) ? pixels / 2 : pixels;
}

// Reads the number at `text[at]` onward, 1 to kHighestModeSide.
bool ReadSide(const std::string& text, std::size_t& at, unsigned& value) {
    const std::size_t start = at;
    value = 0;
    // At most six digits are taken, so `value` cannot overflow before the range check. A seventh
    // digit stays unread, and the caller then fails on it because it expects 'x', '@' or the end.
    // `at` moves on even when the result is false.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6)
        value = value * 10 + static_cast<unsigned>(text[at++] - '0');
    return at > start && value >= 1 && value <= kHighestModeSide;
}

}  // namespace

// Every connector is read before one is chosen, because the search for a free CRTC must know which
// CRTCs the others are on. With `taken` and with `held` the descriptor stays open and belongs to
// the caller, who must close it; only `unusable` closes it here.
CardAnswer OpenCard(const KmsCalls& calls, const char* path, CardDisplay& display, std::string& reason) {
    display = {};
    const long opened = calls.open_read_write(path);
    if (opened < 0) {
        reason = Failed("cannot be opened", opened);
        return CardAnswer::unusable;
    }
    const int descriptor = static_cast<int>(opened);
    display.descriptor = descriptor;
    // Each failure after the open must leave through this, so that the descriptor is closed once
    // and `display` does not keep its number.
    const auto unusable = [&](const std::string& why) {
        calls.close(descriptor);
        display.descriptor = -1;
        reason = why;
        return CardAnswer::unusable;
    };

    drm_get_cap dumb{DRM_CAP_DUMB_BUFFER, 0};
    if (Ask(calls, descriptor, DRM_IOCTL_GET_CAP, &dumb) < 0 || dumb.value == 0)
        return unusable("not a display card: it makes no dumb buffers");
    // Without this the kernel lists only overlay planes, and PrimaryPlaneFormats would find no
    // primary one. It must come before the planes are read. A refusal is not an error: the formats
    // then fall back to XRGB8888 below.
    drm_set_client_cap universal{DRM_CLIENT_CAP_UNIVERSAL_PLANES, 1};
    Ask(calls, descriptor, DRM_IOCTL_SET_CLIENT_CAP, &universal);

    Resources resources;
    const long read = ReadResources(calls, descriptor, resources);
    if (read < 0) return unusable(Failed("not a display card", read));

    // Sized once and never grown, since `chosen` points into it later. `connectors[c]` is the
    // connector whose id is `resources.connectors[c]`.
    std::vector<Connector> connectors(resources.connectors.size());
    for (std::size_t c = 0; c < connectors.size(); ++c) {
        const long result = ReadConnector(calls, descriptor, resources.connectors[c], connectors[c]);
        if (result < 0) return unusable(Failed("its connectors cannot be read", result));
        drm_mode_get_encoder encoder;
        if (ReadEncoder(calls, descriptor, connectors[c].info.encoder_id, encoder))
            connectors[c].crtc = encoder.crtc_id;
    }
    const auto crtc_state = [&](std::uint32_t crtc, drm_mode_crtc& state) {
        state = {};
        state.crtc_id = crtc;
        return crtc != 0 && Ask(calls, descriptor, DRM_IOCTL_MODE_GETCRTC, &state) == 0;
    };
    // The first connected connector is kept until a lit one replaces it, and the first lit one
    // ends the search. With a dark HDMI-A-1 ahead of a lit DP-1, DP-1 is chosen. A connected one
    // without modes is passed over, as there would be nothing to show on it.
    const Connector* chosen = nullptr;
    for (const Connector& connector : connectors) {
        if (connector.info.connection != kConnected || connector.modes.empty()) continue;
        drm_mode_crtc state;
        const bool lit = crtc_state(connector.crtc, state) && state.mode_valid != 0 && state.fb_id != 0;
        if (chosen == nullptr || lit) chosen = &connector;
        if (lit) break;
    }
    if (chosen == nullptr) return unusable("no display is connected to it");
    display.connector = chosen->info.connector_id;
    display.connector_name = ConnectorName(chosen->info);
    display.modes = chosen->modes;

    // Its own CRTC, else the first free one that one of its encoders can use.
    display.crtc = chosen->crtc;
    // Runs only where the connector has no CRTC yet. An encoder's mask goes by index: with the
    // mask 6 (indexes 1 and 2) and index 1 in use by another connector, index 2 is taken. A CRTC
    // counts as used as soon as a connector is on it, lit or not.
    for (std::size_t e = 0; display.crtc == 0 && e < chosen->encoders.size(); ++e) {
        drm_mode_get_encoder encoder;
        if (!ReadEncoder(calls, descriptor, chosen->encoders[e], encoder)) continue;
        for (std::size_t i = 0; display.crtc == 0 && i < resources.crtcs.size(); ++i) {
            bool used = false;
            for (const Connector& other : connectors) used = used || other.crtc == resources.crtcs[i];
            if ((encoder.possible_crtcs & (1u << i)) != 0 && !used) display.crtc = resources.crtcs[i];
        }
    }
    // This answer comes before the CRTC's state and the formats are read, so `found` is still
    // empty and Lit gives false; the connector's name and modes are already there for listing.
    if (display.crtc == 0) return CardAnswer::held;
    if (!crtc_state(display.crtc, display.found)) return unusable("its CRTC cannot be read");
    if (Lit(display)) {
        for (const Connector& connector : connectors)
            if (connector.crtc == display.crtc) display.found_connectors.push_back(connector.info.connector_id);
        // A CRTC picked as free can still be lit though no connector reported it. Putting it back
        // needs at least one connector, so the chosen one stands in.
        if (display.found_connectors.empty()) display.found_connectors.push_back(display.connector);
    }

    // Planes name CRTCs by their place in the resources' list, so the id is turned back into an
    // index.
    unsigned crtc_index = 0;
    while (resources.crtcs[crtc_index] != display.crtc) ++crtc_index;
    display.formats = PrimaryPlaneFormats(calls, descriptor, crtc_index);
    if (display.formats.empty()) display.formats.push_back(DRM_FORMAT_XRGB8888);

    display.master = Ask(calls, descriptor, DRM_IOCTL_SET_MASTER, nullptr) == 0;
    return display.master ? CardAnswer::taken : CardAnswer::held;
}

std::string HeldLine() {
    return "another program (a desktop) holds this display: play the demo in a window there, with playfield-view";
}

// Paths that are missing or no DRM node are skipped without being opened. A held card passed over
// for play is closed here, while an unusable one was already closed by OpenCard. The descriptor of
// the card returned stays open in `display`.
std::optional<std::string> FirstCard(const KmsCalls& calls, bool for_listing, CardDisplay& display) {
    for (int n = 0; n < kCardNodes; ++n) {
        const std::string path = "/dev/dri/card" + std::to_string(n);
        if (calls.is_card(path.c_str()) != 1) continue;
        std::string reason;
        const CardAnswer answer = OpenCard(calls, path.c_str(), display, reason);
        if (answer == CardAnswer::taken || (answer == CardAnswer::held && for_listing)) return path;
        if (answer == CardAnswer::held) calls.close(display.descriptor);
    }
    // The last card tried may have left its data and a closed descriptor behind.
    display = {};
    return std::nullopt;
}

// "1280x720" leaves hz at 0, and "1280x720@50" sets it to 50. "1280x720@" and "1280x720@50i" are
// refused, as a number must follow the '@' and nothing may follow that. "@0" is refused too, so 0
// keeps its one meaning. On false, `request` may be partly filled.
bool ReadModeRequest(const std::string& text, ModeRequest& request) {
    std::size_t at = 0;
    request = {};
    if (!ReadSide(text, at, request.width) || at >= text.size() || text[at++] != 'x') return false;
    if (!ReadSide(text, at, request.height)) return false;
    if (at == text.size()) return true;
    return text[at++] == '@' && ReadSide(text, at, request.hz) && at == text.size();
}

const drm_mode_modeinfo* ChosenMode(const CardDisplay& display, const std::optional<ModeRequest>& request,
                                    std::string& reason) {
    // The result points into `display`, either at the CRTC's own copy of the mode or into `modes`,
    // so `display` must outlive it and stay unchanged.
    if (!request) return Lit(display) ? &display.found.mode : PreferredMode(display);
    for (const drm_mode_modeinfo& mode : display.modes)
        if (mode.hdisplay == request->width && mode.vdisplay == request->height &&
            (request->hz == 0 || mode.vrefresh == request->hz))
            return &mode;
    reason = "no mode " + std::to_string(request->width) + "x" + std::to_string(request->height) +
             (request->hz != 0 ? "@" + std::to_string(request->hz) : "") + " on " + display.connector_name +
             " (--list-modes lists its modes)";
    return nullptr;
}

std::vector<std::string> ModeLines(const CardDisplay& display) {
    struct Line {
        std::string text;
        bool preferred = false, current = false;
    };
    std::vector<Line> lines;
    for (const drm_mode_modeinfo& mode : display.modes) {
        const std::string text = ModeText(mode);
        // Looked up afresh for each mode, because adding a line can move the vector and leave
        // older pointers dangling.
        Line* line = nullptr;
        for (Line& earlier : lines)
            if (earlier.text == text) line = &earlier;
        if (line == nullptr) line = &lines.emplace_back(Line{text});
        // The marks are gathered over all modes that share a text, so a line is marked even where
        // the preferred or current timing is a later one that was folded into it. `mode` has to
        // stay a reference, since the preferred one is known by its address.
        line->preferred = line->preferred || &mode == PreferredMode(display);
        line->current = line->current || (Lit(display) && SameTiming(mode, display.found.mode));
    }
    std::vector<std::string> said;
    for (const Line& line : lines)
        said.push_back(line.text + (line.preferred ? " preferred" : "") + (line.current ? " current" : ""));
    return said;
}

std::string ModeInWords(const drm_mode_modeinfo& mode) {
    const std::int64_t pixels = BlankPixels(mode);
    // The clock is in kHz, so 100,000 turns it into hundredths of a hertz, and half the divisor
    // rounds to the nearest. At 27,000 kHz with totals of 858 by 525, 2,700,000,000 / 450,450
    // gives 5994, written "59.94". Totals of zero give 0 instead of a division by zero.
    const std::int64_t hundredths =
        pixels == 0 ? 0 : (static_cast<std::int64_t>(mode.clock) * 100'000 + pixels / 2) / pixels;
    std::string refresh = std::to_string(hundredths / 100);
    // Both digits are written, so 5005 reads "50.05" and not "50.5"; a whole rate gets no
    // decimals.
    if (hundredths % 100 != 0) refresh += "." + std::to_string(hundredths % 100 / 10) + std::to_string(hundredths % 10);
    return std::to_string(mode.hdisplay) + "x" + std::to_string(mode.vdisplay) + (Interlaced(mode) ? "i " : " ") +
           refresh + " Hz";
}

std::int64_t BlankPeriod(const drm_mode_modeinfo& mode) {
    constexpr std::int64_t kSixtieth = 1'000'000'000 / 60;
    if (mode.clock == 0) return kSixtieth;
    // Pixels over kHz are milliseconds, and the factor of 1,000,000 makes them nanoseconds;
    // multiplying first keeps the precision. 2,475,000 pixels at 148,500 kHz give 16,666,666 ns,
    // with the fraction dropped.
    return BlankPixels(mode) * 1'000'000 / mode.clock;
}
