// The page's player: loads playfield.wasm and shows the demo's frames on
// the canvas at the module's rate, each widened to RGBA by the module and
// copied as it is; goes to any frame at once (the module skips to it
// exactly as playing would), from the keys, the bar of chapters, a tap on
// the picture and the address. Everything about the playlist (where a
// frame lies, where each seek goes, the last frame) is the module's
// answer: the page keeps no arithmetic of its own on frame numbers.
//
// Pacing works on absolute deadlines, one every frame period: every
// animation callback renders each frame whose deadline has come, in order,
// and shows the latest, so a faster display still plays at the demo's rate
// and a callback that comes late catches up without skipping a frame of
// the effects. After a long stall (a hidden tab) the deadlines start afresh
// from the next callback instead of racing through the time that was lost.
//
// The keys are kKeys below (docs/programs.md lists them, with the page's
// touch hints); the buttons do the same. The bar below the picture is one
// cycle of the playlist, a chapter for each entry: a press or a drag goes
// to the frame of the cycle playing under the pointer, a press at a
// chapter's start to its first frame. Once the last frame has been played
// the page holds it, paused, and says so. While paused the address names
// the frame, #frame=N, and a page opened at such an address starts there,
// paused; one whose #frame= names no frame starts at frame 0 and says why.
// While playfield.js or playfield.wasm takes longer than a few seconds to
// arrive, the page says which it is waiting for. With ?test in the address
// the page also offers window.playfieldTest, the hook the browser tests
// drive it through.

const kMaxLagMs = 1000;
const kRateIntervalMs = 500;
// A press this close after a chapter's start lands on its first frame.
const kSnapPixels = 6;
// How long the page waits for playfield.wasm before it says so.
const kWaitingMs = 5000;

// The keys, by KeyboardEvent.key: a seek the module names, or an action of
// the page's. A seek key acts again while held, an action does not.
const kKeys = {
    ' ': { action: 'pause' },
    PageDown: { seek: 'next_entry' },
    PageUp: { seek: 'previous_entry' },
    Home: { seek: 'program_start' },
    ArrowRight: { seek: 'second_on' },
    ArrowLeft: { seek: 'second_back' },
    '.': { seek: 'frame_on' },
    ',': { seek: 'frame_back' },
    f: { action: 'full screen' },
    F: { action: 'full screen' },
    F12: { action: 'save' },
};

export class FramePacer {
    constructor(periodMs) {
        this.periodMs = periodMs;
        // A callback this early before a deadline counts as on time: display
        // refresh and deadlines drift against each other by a fraction of a
        // frame.
        this.earlyMs = periodMs / 4;
        this.deadline = undefined;
    }

    // The number of frames due at `now` (milliseconds, as requestAnimationFrame
    // gives them); the first call after a reset makes one frame due.
    framesDue(now) {
        if (this.deadline === undefined || now - this.deadline > kMaxLagMs) this.deadline = now;
        let frames = 0;
        while (now >= this.deadline - this.earlyMs) {
            frames += 1;
            this.deadline += this.periodMs;
        }
        return frames;
    }

    reset() {
        this.deadline = undefined;
    }
}

// The module, as the page asks it: its numbers, its playlist, where a
// frame lies and where a seek goes.
class Demo {
    constructor(exports) {
        this.module = exports;
        this.framesPerSecond = exports.playfield_frames_per_second();
        this.lastFrame = exports.playfield_last_frame();
        this.entries = [];
        for (let entry = 0; entry < exports.playfield_entry_count(); ++entry) {
            this.entries.push({
                name: this.text(exports.playfield_effect_name(entry)),
                frames: exports.playfield_entry_frames(entry),
                start: exports.playfield_entry_start(entry),
            });
        }
        this.seeks = new Map();
        for (let seek = 0; seek < exports.playfield_seek_count(); ++seek) {
            this.seeks.set(this.text(exports.playfield_seek_name(seek)), seek);
        }
        for (const { seek } of Object.values(kKeys)) {
            if (seek && !this.seeks.has(seek)) throw new Error(`playfield.wasm names no seek ${seek}`);
        }
    }

    // The NUL-terminated text at `address` of the module's memory.
    text(address) {
        const memory = new Uint8Array(this.module.memory.buffer);
        return new TextDecoder().decode(memory.subarray(address, memory.indexOf(0, address)));
    }

    seeksWhilePaused(name) {
        return this.module.playfield_seeks_while_paused(this.seeks.get(name)) !== 0;
    }

    // The frame seek `name` goes to from frame n.
    seekTarget(name, n) {
        return this.module.playfield_seek_target(this.seeks.get(name), n, this.framesPerSecond);
    }

    // Where frame n lies: its entry, the frames of that entry before it.
    placeOf(n) {
        return { entry: this.module.playfield_place_entry(n), frame: this.module.playfield_place_frame(n) };
    }

    // Frame `frame` of entry `entry` in the cycle of frame n.
    frameInCycle(n, entry, frame) {
        return this.module.playfield_frame_in_cycle(n, entry, frame);
    }
}

class Player {
    constructor(demo, canvas, status) {
        this.demo = demo;
        this.module = demo.module;
        this.canvas = canvas;
        this.status = status;
        // Every frame comes from the processor, so the canvas stays in its
        // memory too, which also serves Save and the tests' read-back.
        this.context = canvas.getContext('2d', { alpha: false, willReadFrequently: true });
        this.image = this.context.createImageData(canvas.width, canvas.height);
        this.pacer = new FramePacer(1000 / demo.framesPerSecond);
        this.frame = undefined;  // the number of the frame shown, none before the first
        this.paused = false;
        this.rateFrames = 0;
        this.rateSince = undefined;
        this.rate = undefined;
        this.onShow = () => {};  // told the number of every frame shown
    }

    // Whether the last frame has been played: the page then holds it.
    atEnd() {
        return this.module.playfield_has_next_frame() === 0;
    }

    // Renders the next frame, if there is one.
    renderNext() {
        if (this.atEnd()) return false;
        this.module.playfield_next_frame();
        this.frame = this.module.playfield_shown_frame();
        this.rateFrames += 1;
        return true;
    }

    // Goes to frame n at once and shows it.
    seek(n) {
        this.module.playfield_seek(n);
        this.renderNext();
        this.show();
    }

    show() {
        const rgba = new Uint8Array(this.module.memory.buffer, this.module.playfield_rgba(), this.image.data.length);
        this.image.data.set(rgba);
        this.context.putImageData(this.image, 0, 0);
        this.status.effect.textContent = this.demo.entries[this.module.playfield_effect()].name;
        this.status.frame.textContent = ` \u00b7 frame ${this.frame}`;
        this.onShow(this.frame);
        this.showAddress();
    }

    // The address names the frame shown while paused, and none while playing.
    showAddress() {
        const page = `${location.pathname}${location.search}`;
        const address = this.paused && this.frame !== undefined ? `${page}#frame=${this.frame}` : page;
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
        const paused = this.atEnd() ? 'paused at the last frame' : 'paused';
        const rate = this.paused ? paused : this.rate === undefined ? '' : `${this.rate.toFixed(1)} fps`;
        this.status.rate.textContent = rate && ` \u00b7 ${rate}`;
    }

    tick(now) {
        if (!this.paused) {
            const due = this.pacer.framesDue(now);
            let rendered = 0;
            while (rendered < due && this.renderNext()) rendered += 1;
            if (rendered < due) this.setPaused(true);
            if (rendered > 0) this.show();
        }
        this.showRate(now);
    }

    // Pauses or plays on; past the last frame the page stays paused.
    setPaused(paused) {
        this.paused = paused || this.atEnd();
        this.pacer.reset();
        this.rateSince = undefined;
        this.rate = undefined;
        this.showRateText();
        this.showAddress();
    }

    step() {
        if (!this.paused || !this.renderNext()) return;
        this.show();
    }

    // Pauses on frame n.
    showFrame(n) {
        this.setPaused(true);
        this.seek(n);
        this.setPaused(true);
    }

    save() {
        if (this.frame === undefined) return;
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

// The canvas at the largest whole multiple of its size in device pixels
// that fits the room it has, never below its own size: the stage's width,
// and the height the page's other parts leave (the stage's own, in full
// screen). On a tall, narrow screen the stage is then just as tall as the
// picture, and the bar and the status come right below it.
function fitCanvas(canvas, stage) {
    const ratio = window.devicePixelRatio || 1;
    let height = stage.clientHeight;
    if (document.fullscreenElement !== stage) {
        height = document.documentElement.clientHeight;
        for (const part of document.body.children) {
            if (part !== stage) height -= part.getBoundingClientRect().height;
        }
    }
    const factor = Math.max(1, Math.floor(Math.min((stage.clientWidth * ratio) / canvas.width,
                                                   (height * ratio) / canvas.height)));
    canvas.style.width = `${(canvas.width * factor) / ratio}px`;
    canvas.style.height = `${(canvas.height * factor) / ratio}px`;
}

// Where the browser refuses full screen (a frame that may not have it), the
// page simply stays as it is.
function toggleFullscreen(stage) {
    const change = document.fullscreenElement ? document.exitFullscreen() : stage.requestFullscreen();
    change.catch(() => {});
}

// The bar of one cycle: a chapter for each entry, named for its effect and
// its length, sized by its frames, and the playhead at the frame shown. A
// chapter too narrow for its label shows the effect's number alone, or
// nothing; its title keeps the whole.
class ChapterBar {
    constructor(element, playhead, demo) {
        this.playhead = playhead;
        this.demo = demo;
        this.chapters = demo.entries.map((entry) => {
            const chapter = document.createElement('div');
            const seconds = (entry.frames / demo.framesPerSecond).toFixed(1);
            chapter.className = 'chapter';
            chapter.style.flex = `${entry.frames} 1 0`;
            chapter.title = `${entry.name}: frames ${entry.start}-${entry.start + entry.frames - 1} of each cycle ` +
                `(${entry.frames} frames, ${seconds} s)`;
            chapter.labels = [`${entry.name} \u00b7 ${seconds} s`, entry.name, entry.name.match(/\d+$/)?.[0], '']
                .filter((label) => label !== undefined);
            element.insertBefore(chapter, playhead);
            return chapter;
        });
    }

    // Each chapter's longest label that fits it.
    fitLabels() {
        for (const chapter of this.chapters) {
            for (const label of chapter.labels) {
                chapter.textContent = label;
                if (chapter.scrollWidth <= chapter.clientWidth) break;
            }
        }
    }

    show(n) {
        if (n === undefined) return;
        const { entry, frame } = this.demo.placeOf(n);
        const chapter = this.chapters[entry];
        this.chapters.forEach((other) => other.classList.toggle('playing', other === chapter));
        const along = frame / this.demo.entries[entry].frames;
        this.playhead.style.left = `${chapter.offsetLeft + along * chapter.offsetWidth}px`;
    }

    // The frame of the cycle holding frame n under the pointer at clientX:
    // in the chapter under it, or the nearest one.
    frameAt(clientX, n) {
        let nearest;
        this.chapters.forEach((chapter, entry) => {
            const box = chapter.getBoundingClientRect();
            const distance = Math.max(box.left - clientX, clientX - box.right, 0);
            if (!nearest || distance < nearest.distance) nearest = { entry, box, distance };
        });
        const x = clientX - nearest.box.left;
        const frames = this.demo.entries[nearest.entry].frames;
        const frame = x <= kSnapPixels ? 0 : Math.floor((x / nearest.box.width) * frames);
        return this.demo.frameInCycle(n ?? 0, nearest.entry, frame);
    }
}

// What the address asks for: { frame } where its #frame= names a frame from
// 0 to `lastFrame`, { refused } with the reason where it names none, and
// nothing where it has no #frame=.
function addressedFrame(lastFrame) {
    const kName = '#frame=';
    if (!location.hash.startsWith(kName)) return {};
    const value = location.hash.slice(kName.length);
    const shown = value.length > 24 ? `${value.slice(0, 24)}\u2026` : value;
    const frame = /^\d+$/.test(value) ? Number(value) : NaN;
    if (!(frame <= lastFrame)) return { refused: `#frame=${shown} names no frame from 0 to ${lastFrame}` };
    return { frame };
}

// What the page needs of the module: its memory and its functions.
const kExports = {
    memory: WebAssembly.Memory,
    playfield_next_frame: Function,
    playfield_has_next_frame: Function,
    playfield_shown_frame: Function,
    playfield_effect: Function,
    playfield_rgba: Function,
    playfield_seek: Function,
    playfield_frames_per_second: Function,
    playfield_last_frame: Function,
    playfield_entry_count: Function,
    playfield_effect_name: Function,
    playfield_entry_frames: Function,
    playfield_entry_start: Function,
    playfield_place_entry: Function,
    playfield_place_frame: Function,
    playfield_frame_in_cycle: Function,
    playfield_seek_count: Function,
    playfield_seek_name: Function,
    playfield_seek_target: Function,
    playfield_seeks_while_paused: Function,
};

async function loadDemo() {
    const response = await fetch('playfield.wasm');
    if (!response.ok) throw new Error(`playfield.wasm: ${response.status} ${response.statusText}`);
    const { instance } = await WebAssembly.instantiate(await response.arrayBuffer());
    for (const [name, kind] of Object.entries(kExports)) {
        if (!(instance.exports[name] instanceof kind)) throw new Error(`playfield.wasm exports no ${name}`);
    }
    return new Demo(instance.exports);
}

async function main() {
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const status = {
        effect: document.getElementById('effect'),
        frame: document.getElementById('frame'),
        rate: document.getElementById('rate'),
        notice: document.getElementById('notice'),
    };
    const buttons = {
        pause: document.getElementById('pause'),
        step: document.getElementById('step'),
        fullscreen: document.getElementById('fullscreen'),
        save: document.getElementById('save'),
    };

    const fit = () => fitCanvas(canvas, stage);
    fit();
    const layout = new ResizeObserver(fit);
    for (const part of document.body.children) layout.observe(part);
    window.addEventListener('resize', fit);

    // The page's plain script watches for playfield.js; from here on, this
    // script says what it waits for.
    status.effect.textContent = 'loading playfield.wasm';
    const waiting = setTimeout(() => {
        status.effect.textContent =
            `loading playfield.wasm: the server has not sent it in ${kWaitingMs / 1000} s; still waiting`;
    }, kWaitingMs);
    let demo;
    try {
        demo = await loadDemo();
    } catch (error) {
        // From file:// the page's plain script has said why already.
        if (location.protocol !== 'file:') status.effect.textContent = `The demo could not be loaded (${error.message}).`;
        return;
    } finally {
        clearTimeout(waiting);
    }
    const player = new Player(demo, canvas, status);
    const bar = new ChapterBar(document.getElementById('chapters'), document.getElementById('playhead'), demo);
    player.onShow = (n) => bar.show(n);

    const showPaused = () => {
        buttons.pause.textContent = player.paused ? 'Resume' : 'Pause';
        buttons.pause.disabled = player.atEnd();
        buttons.step.disabled = !player.paused || player.atEnd();
    };
    // Every action of the user's: it also clears what the page said of the
    // address it was opened at.
    const act = (action) => (...args) => {
        status.notice.textContent = '';
        action(...args);
        showPaused();
    };
    const togglePause = act(() => player.setPaused(!player.paused));
    const seekTo = act((n) => player.seek(n));
    const fullscreen = () => toggleFullscreen(stage);
    const save = () => player.save();
    buttons.pause.addEventListener('click', togglePause);
    buttons.step.addEventListener('click', act(() => player.step()));
    buttons.fullscreen.addEventListener('click', fullscreen);
    buttons.save.addEventListener('click', save);
    canvas.addEventListener('click', togglePause);
    document.addEventListener('fullscreenchange', fit);

    // A page opened at an address that names no frame starts at frame 0,
    // and one whose address changes to such stays where it is; both say why.
    const showAddressedFrame = (opened) => {
        const { frame, refused } = addressedFrame(demo.lastFrame);
        if (frame !== undefined) {
            act((n) => player.showFrame(n))(frame);
        } else if (refused) {
            status.notice.textContent = ` \u00b7 ${opened ? 'started at frame 0' : 'stayed where it was'}: ${refused}`;
            player.showAddress();
        }
    };

    const actions = { pause: togglePause, 'full screen': fullscreen, save };
    // The keys act on key down, the seeking ones again while held; a
    // button with the focus must not act again on the key's release.
    document.addEventListener('keydown', (event) => {
        const key = kKeys[event.key];
        if (key === undefined || event.ctrlKey || event.altKey || event.metaKey) return;
        event.preventDefault();
        if (key.action) {
            if (!event.repeat) actions[key.action]();
        } else if (player.paused || !demo.seeksWhilePaused(key.seek)) {
            seekTo(demo.seekTarget(key.seek, player.frame ?? 0));
        }
    });
    document.addEventListener('keyup', (event) => {
        if (kKeys[event.key] !== undefined) event.preventDefault();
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
    new ResizeObserver(() => {
        bar.fitLabels();
        bar.show(player.frame);
    }).observe(chapters);

    showAddressedFrame(true);
    window.addEventListener('hashchange', () => showAddressedFrame(false));
    showPaused();

    if (new URLSearchParams(location.search).has('test')) {
        window.playfieldTest = {
            FramePacer,
            showFrame: (n) => act((frame) => player.showFrame(frame))(n),
            frame: () => player.frame,
        };
    }

    const animate = (now) => {
        const wasPaused = player.paused;
        player.tick(now);
        if (player.paused !== wasPaused) showPaused();
        requestAnimationFrame(animate);
    };
    requestAnimationFrame(animate);
}

main();
