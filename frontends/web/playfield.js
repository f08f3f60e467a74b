// The page's player: loads playfield.wasm, renders the demo's frames at 60
// per second and shows each on the canvas, widened from RGB565 to RGBA.
//
// Pacing works on absolute deadlines, one every 1/60 s: every animation
// callback renders each frame whose deadline has come, in order, and shows
// the latest, so a faster display still plays at 60 and a callback that
// comes late catches up without skipping a frame of the effects. After a
// long stall (a hidden tab) the deadlines start afresh from the next
// callback instead of racing through the time that was lost.
//
// Keys: Space pauses and resumes, Right steps one frame while paused, F
// toggles full screen, F12 saves the frame shown as a 320 x 240 PNG; the
// buttons do the same. With ?test in the address the page also offers
// window.playfieldTest, the hook the browser tests drive it through.

const kFramesPerSecond = 60;
const kFramePeriodMs = 1000 / kFramesPerSecond;
// A callback this early before a deadline counts as on time: display
// refresh and deadlines drift against each other by a fraction of a frame.
const kEarlyMs = kFramePeriodMs / 4;
const kMaxLagMs = 1000;
const kRateIntervalMs = 500;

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

    show() {
        const pixels = new Uint16Array(this.demo.memory.buffer, this.frameAddress, this.rgba.length);
        for (let i = 0; i < pixels.length; ++i) this.rgba[i] = this.table[pixels[i]];
        this.context.putImageData(this.image, 0, 0);
        this.status.effect.textContent = this.effectName(this.demo.playfield_effect());
        this.status.frame.textContent = ` \u00b7 frame ${this.frame}`;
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
    }

    step() {
        if (!this.paused) return;
        this.renderNext();
        this.show();
    }

    restart() {
        this.demo.playfield_restart();
        this.frame = -1;
        this.pacer.reset();
    }

    // Pauses on frame n: renders up to it, from program start if it has passed.
    showFrame(n) {
        this.setPaused(true);
        if (n < this.frame) this.restart();
        while (this.frame < n) this.renderNext();
        this.show();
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

// What the page needs of the module: its memory and its functions.
const kExports = {
    memory: WebAssembly.Memory,
    playfield_next_frame: Function,
    playfield_restart: Function,
    playfield_effect: Function,
    playfield_effect_name: Function,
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

    // The keys act on key down; a button with the focus must not act again
    // on the key's release.
    const actions = {
        ' ': togglePause,
        ArrowRight: () => player.step(),
        f: () => toggleFullscreen(stage),
        F: () => toggleFullscreen(stage),
        F12: () => player.save(),
    };
    document.addEventListener('keydown', (event) => {
        const action = actions[event.key];
        if (!action || event.ctrlKey || event.altKey || event.metaKey) return;
        event.preventDefault();
        if (!event.repeat || event.key === 'ArrowRight') action();
    });
    document.addEventListener('keyup', (event) => {
        if (actions[event.key]) event.preventDefault();
    });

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
