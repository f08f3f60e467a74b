// The page's player: loads playfield.wasm, renders the demo's frames at 60
// per second and shows each on the canvas, widened from RGB565 to RGBA;
// goes to any frame at once (the module skips to it exactly as playing
// would), from the keys, the bar of chapters and the address.
//
// Pacing works on absolute deadlines, one every 1/60 s: every animation
// callback renders each frame whose deadline has come, in order, and shows
// the latest, so a faster display still plays at 60 and a callback that
// comes late catches up without skipping a frame of the effects. After a
// long stall (a hidden tab) the deadlines start afresh from the next
// callback instead of racing through the time that was lost.
//
// Keys: Space pauses and resumes; Page Down and Page Up go to the first
// frame of the next and of the previous playlist entry, Home to frame 0;
// while paused Right and Left go one second on and back, . and , one
// frame; F toggles full screen, F12 saves the frame shown as a 320 x 240
// PNG; the buttons do the same. The bar below the picture is one cycle of
// the playlist, a chapter for each entry: a press or a drag goes to the
// frame of the cycle playing under the pointer, a press at a chapter's
// start to its first frame. While paused the address names the frame,
// #frame=N, and a page opened at such an address starts there, paused.
// With ?test in the address the page also offers window.playfieldTest,
// the hook the browser tests drive it through.

const kFramesPerSecond = 60;
const kFramePeriodMs = 1000 / kFramesPerSecond;
// A callback this early before a deadline counts as on time: display
// refresh and deadlines drift against each other by a fraction of a frame.
const kEarlyMs = kFramePeriodMs / 4;
const kMaxLagMs = 1000;
const kRateIntervalMs = 500;
// A press this close after a chapter's start lands on its first frame.
const kSnapPixels = 6;

export class FramePacer {
    constructor(periodMs = kFramePeriodMs) {
        this.periodMs = periodMs;
        this.deadline = undefined;
    }

    // The number of frames due at `now` (milliseconds, as requestAnimationFrame
    // gives them); the first call after a reset makes one frame due.
    framesDue(now) {
        if (this.deadline === undefined || now - this.deadline > kMaxLagMs) this.deadline = now;
        let frames = 0;
        while (now >= this.deadline - kEarlyMs) {
            frames += 1;
            this.deadline += this.periodMs;
        }
        return frames;
    }

    reset() {
        this.deadline = undefined;
    }
}

// RGBA of every RGB565 pixel, each channel widened by repeating its top
// bits below it (so 0 stays 0 and full stays 255), as one 32-bit word in
// the canvas's byte order R, G, B, A on a little-endian machine, which
// every WebAssembly engine is.
function rgbaTable() {
    const table = new Uint32Array(1 << 16);
    for (let pixel = 0; pixel < table.length; ++pixel) {
        const r = pixel >> 11;
        const g = (pixel >> 5) & 0x3f;
        const b = pixel & 0x1f;
        const r8 = (r << 3) | (r >> 2);
        const g8 = (g << 2) | (g >> 4);
        const b8 = (b << 3) | (b >> 2);
        table[pixel] = ((0xff << 24) | (b8 << 16) | (g8 << 8) | r8) >>> 0;
    }
    return table;
}

class Player {
    constructor(demo, canvas, status) {
        this.demo = demo;
        this.canvas = canvas;
        this.status = status;
        // Every frame comes from the processor, so the canvas stays in its
        // memory too, which also serves Save and the tests' read-back.
        this.context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
        this.image = this.context.createImageData(canvas.width, canvas.height);
        this.rgba = new Uint32Array(this.image.data.buffer);
        this.table = rgbaTable();
        this.pacer = new FramePacer();
        this.effectNames = new Map();
        this.frame = -1;  // the number of the frame shown, from 0 at program start
        this.frameAddress = 0;  // where it lies in the module's memory
        this.paused = false;
        this.rateFrames = 0;
        this.rateSince = undefined;
        this.rate = undefined;
        this.onShow = () => {};  // told the number of every frame shown
    }

    effectName(entry) {
        if (!this.effectNames.has(entry)) {
            const memory = new Uint8Array(this.demo.memory.buffer);
            const start = this.demo.playfield_effect_name(entry);
            this.effectNames.set(entry, new TextDecoder().decode(memory.subarray(start, memory.indexOf(0, start))));
        }
        return this.effectNames.get(entry);
    }

    renderNext() {
        this.frameAddress = this.demo.playfield_next_frame();
        this.frame += 1;
        this.rateFrames += 1;
    }

    // Goes to frame n (a whole number from 0) at once and shows it.
    seek(n) {
        this.demo.playfield_seek(n);
        this.frame = n - 1;
        this.renderNext();
        this.show();
    }

    show() {
        const pixels = new Uint16Array(this.demo.memory.buffer, this.frameAddress, this.rgba.length);
        for (let i = 0; i < pixels.length; ++i) this.rgba[i] = this.table[pixels[i]];
        this.context.putImageData(this.image, 0, 0);
        this.status.effect.textContent = this.effectName(this.demo.playfield_effect());
        this.status.frame.textContent = ` \u00b7 frame ${this.frame}`;
        this.onShow(this.frame);
        this.showAddress();
    }

    // The address names the frame shown while paused, and none while playing.
    showAddress() {
        const page = `${location.pathname}${location.search}`;
        const address = this.paused && this.frame >= 0 ? `${page}#frame=${this.frame}` : page;
        if (address !== `${page}${location.hash}`) history.replaceState(null, '', address);
    }

    showRate(now) {
        if (this.rateSince === undefined) {
            this.rateSince = now;
            this.rateFrames = 0;
        } else if (now - this.rateSince >= kRateIntervalMs) {
            this.rate = (this.rateFrames * 1000) / (now - this.rateSince);
            this.rateSince = now;
            this.rateFrames = 0;
        }
        this.showRateText();
    }

    showRateText() {
        const rate = this.paused ? 'paused' : this.rate === undefined ? '' : `${this.rate.toFixed(1)} fps`;
        this.status.rate.textContent = rate && ` \u00b7 ${rate}`;
    }

    tick(now) {
        if (!this.paused) {
            const due = this.pacer.framesDue(now);
            for (let i = 0; i < due; ++i) this.renderNext();
            if (due > 0) this.show();
        }
        this.showRate(now);
    }

    setPaused(paused) {
        this.paused = paused;
        this.pacer.reset();
        this.rateSince = undefined;
        this.rate = undefined;
        this.showRateText();
        this.showAddress();
    }

    step() {
        if (!this.paused) return;
        this.renderNext();
        this.show();
    }

    // Pauses on frame n.
    showFrame(n) {
        this.setPaused(true);
        this.seek(n);
    }

    save() {
        if (this.frame < 0) return;
        const name = `playfield-frame-${String(this.frame).padStart(6, '0')}.png`;
        this.canvas.toBlob((png) => {
            const link = document.createElement('a');
            link.href = URL.createObjectURL(png);
            link.download = name;
            link.click();
            setTimeout(() => URL.revokeObjectURL(link.href), 1000);
        }, 'image/png');
    }
}

// The canvas at the largest whole multiple of its size, in device pixels,
// that fits the stage; never below its own size.
function fitCanvas(canvas, stage) {
    const ratio = window.devicePixelRatio || 1;
    const factor = Math.max(1, Math.floor(Math.min((stage.clientWidth * ratio) / canvas.width,
                                                   (stage.clientHeight * ratio) / canvas.height)));
    canvas.style.width = `${(canvas.width * factor) / ratio}px`;
    canvas.style.height = `${(canvas.height * factor) / ratio}px`;
}

// Where the browser refuses full screen (a frame that may not have it), the
// page simply stays as it is.
function toggleFullscreen(stage) {
    const change = document.fullscreenElement ? document.exitFullscreen() : stage.requestFullscreen();
    change.catch(() => {});
}

// The playlist's entries, as the module gives them: each entry's effect,
// its first frame within a cycle and its frames.
function playlistOf(demo, player) {
    const entries = [];
    for (let entry = 0, start = 0; ; ++entry) {
        const frames = demo.playfield_entry_frames(entry);
        if (frames === 0) return entries;
        entries.push({ name: player.effectName(entry), start, frames });
        start += frames;
    }
}

// Where frame n stands in a playlist of `entries`: the first frame of its
// cycle, the entry that plays it and how many frames into that entry.
function placeOf(entries, n) {
    const cycle = entries.at(-1).start + entries.at(-1).frames;
    const inCycle = n % cycle;
    const index = entries.findIndex((entry) => inCycle < entry.start + entry.frames);
    return { cycleStart: n - inCycle, index, inEntry: inCycle - entries[index].start };
}

// Where each seeking key goes from frame n, and whether it does only while paused.
function seekKeys(entries) {
    const entryStart = (n) => n - placeOf(entries, n).inEntry;
    const previous = (n) => entries[(placeOf(entries, n).index + entries.length - 1) % entries.length];
    return {
        PageDown: { pausedOnly: false, to: (n) => entryStart(n) + entries[placeOf(entries, n).index].frames },
        PageUp: { pausedOnly: false, to: (n) => entryStart(n) - previous(n).frames },
        Home: { pausedOnly: false, to: () => 0 },
        ArrowRight: { pausedOnly: true, to: (n) => n + kFramesPerSecond },
        ArrowLeft: { pausedOnly: true, to: (n) => n - kFramesPerSecond },
        '.': { pausedOnly: true, to: (n) => n + 1 },
        ',': { pausedOnly: true, to: (n) => n - 1 },
    };
}

// The bar of one cycle: a chapter for each entry, named for its effect and
// its length, sized by its frames, and the playhead at the frame shown.
class ChapterBar {
    constructor(element, playhead, entries) {
        this.playhead = playhead;
        this.entries = entries;
        this.chapters = entries.map((entry) => {
            const chapter = document.createElement('div');
            const seconds = (entry.frames / kFramesPerSecond).toFixed(1);
            chapter.className = 'chapter';
            chapter.style.flex = `${entry.frames} 1 0`;
            chapter.textContent = `${entry.name} \u00b7 ${seconds} s`;
            chapter.title = `${entry.name}: frames ${entry.start}-${entry.start + entry.frames - 1} of each cycle ` +
                `(${entry.frames} frames, ${seconds} s)`;
            element.insertBefore(chapter, playhead);
            return chapter;
        });
    }

    show(n) {
        const { index, inEntry } = placeOf(this.entries, Math.max(n, 0));
        const chapter = this.chapters[index];
        this.chapters.forEach((other) => other.classList.toggle('playing', other === chapter));
        this.playhead.style.left = `${chapter.offsetLeft + (inEntry / this.entries[index].frames) * chapter.offsetWidth}px`;
    }

    // The frame of the cycle holding frame n under the pointer at clientX:
    // in the chapter under it, or the nearest one.
    frameAt(clientX, n) {
        let nearest;
        this.chapters.forEach((chapter, index) => {
            const box = chapter.getBoundingClientRect();
            const distance = Math.max(box.left - clientX, clientX - box.right, 0);
            if (!nearest || distance < nearest.distance) nearest = { index, box, distance };
        });
        const entry = this.entries[nearest.index];
        const x = clientX - nearest.box.left;
        const inEntry = x <= kSnapPixels ? 0 : Math.min(entry.frames - 1, Math.floor((x / nearest.box.width) * entry.frames));
        return placeOf(this.entries, Math.max(n, 0)).cycleStart + entry.start + inEntry;
    }
}

// The frame the address names, if it names one.
function frameInAddress() {
    const named = /^#frame=(\d+)$/.exec(location.hash);
    const frame = named ? Number(named[1]) : NaN;
    return Number.isSafeInteger(frame) ? frame : undefined;
}

// What the page needs of the module: its memory and its functions.
const kExports = {
    memory: WebAssembly.Memory,
    playfield_next_frame: Function,
    playfield_seek: Function,
    playfield_effect: Function,
    playfield_effect_name: Function,
    playfield_entry_frames: Function,
};

async function loadDemo() {
    const response = await fetch('playfield.wasm');
    if (!response.ok) throw new Error(`playfield.wasm: ${response.status} ${response.statusText}`);
    const { instance } = await WebAssembly.instantiate(await response.arrayBuffer());
    for (const [name, kind] of Object.entries(kExports)) {
        if (!(instance.exports[name] instanceof kind)) throw new Error(`playfield.wasm exports no ${name}`);
    }
    return instance.exports;
}

async function main() {
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const status = {
        effect: document.getElementById('effect'),
        frame: document.getElementById('frame'),
        rate: document.getElementById('rate'),
    };
    const buttons = {
        pause: document.getElementById('pause'),
        step: document.getElementById('step'),
        fullscreen: document.getElementById('fullscreen'),
        save: document.getElementById('save'),
    };

    fitCanvas(canvas, stage);
    new ResizeObserver(() => fitCanvas(canvas, stage)).observe(stage);
    window.addEventListener('resize', () => fitCanvas(canvas, stage));

    let demo;
    try {
        demo = await loadDemo();
    } catch (error) {
        // From file:// the page's plain script has said why already.
        if (location.protocol !== 'file:') status.effect.textContent = `The demo could not be loaded (${error.message}).`;
        return;
    }
    const player = new Player(demo, canvas, status);
    const entries = playlistOf(demo, player);
    const bar = new ChapterBar(document.getElementById('chapters'), document.getElementById('playhead'), entries);
    player.onShow = (n) => bar.show(n);

    const showPaused = () => {
        buttons.pause.textContent = player.paused ? 'Resume' : 'Pause';
        buttons.step.disabled = !player.paused;
    };
    const togglePause = () => {
        player.setPaused(!player.paused);
        showPaused();
    };
    buttons.pause.addEventListener('click', togglePause);
    buttons.step.addEventListener('click', () => player.step());
    buttons.fullscreen.addEventListener('click', () => toggleFullscreen(stage));
    buttons.save.addEventListener('click', () => player.save());
    showPaused();

    const seekTo = (n) => player.seek(Math.min(Math.max(n, 0), Number.MAX_SAFE_INTEGER));
    const showAddressedFrame = () => {
        const frame = frameInAddress();
        if (frame === undefined) return;
        player.showFrame(frame);
        showPaused();
    };

    // The keys act on key down, the seeking ones again while held; a
    // button with the focus must not act again on the key's release.
    const actions = {
        ' ': togglePause,
        f: () => toggleFullscreen(stage),
        F: () => toggleFullscreen(stage),
        F12: () => player.save(),
    };
    const seeking = seekKeys(entries);
    for (const [key, { pausedOnly, to }] of Object.entries(seeking)) {
        actions[key] = () => {
            if (!pausedOnly || player.paused) seekTo(to(Math.max(player.frame, 0)));
        };
    }
    document.addEventListener('keydown', (event) => {
        const action = actions[event.key];
        if (!action || event.ctrlKey || event.altKey || event.metaKey) return;
        event.preventDefault();
        if (!event.repeat || event.key in seeking) action();
    });
    document.addEventListener('keyup', (event) => {
        if (actions[event.key]) event.preventDefault();
    });

    // A press on the bar goes to the frame under the pointer, and so does
    // every move while the pointer stays pressed.
    const chapters = document.getElementById('chapters');
    chapters.addEventListener('pointerdown', (event) => {
        if (event.button !== 0) return;
        chapters.setPointerCapture(event.pointerId);
        seekTo(bar.frameAt(event.clientX, player.frame));
    });
    chapters.addEventListener('pointermove', (event) => {
        if (chapters.hasPointerCapture(event.pointerId)) seekTo(bar.frameAt(event.clientX, player.frame));
    });
    new ResizeObserver(() => bar.show(player.frame)).observe(chapters);

    showAddressedFrame();
    window.addEventListener('hashchange', showAddressedFrame);

    if (new URLSearchParams(location.search).has('test')) {
        window.playfieldTest = {
            FramePacer,
            showFrame: (n) => {
                player.showFrame(n);
                showPaused();
            },
            frame: () => player.frame,
        };
    }

    const animate = (now) => {
        player.tick(now);
        requestAnimationFrame(animate);
    };
    requestAnimationFrame(animate);
}

main();
