// What the web page's module answers the page, run under Node: its
// numbers, its playlist, where a frame lies and where each seek goes (a
// table of cases across a cycle's end, a billion frames in and at the last
// frame), frame numbers given as any JavaScript number, the end of the
// frames, and the canvas's RGBA pixels, every RGB565 value of them widened
// by bit replication.
//
//   node module_answers.test.mjs PLAYFIELD.wasm
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const [wasmPath] = process.argv.slice(2);
const demo = (await WebAssembly.instantiate(await WebAssembly.compile(await readFile(wasmPath)))).exports;

const kLastFrame = 2 ** 53 - 1;
const kWidth = 320;
const kHeight = 240;

const text = (address) => {
    const memory = new Uint8Array(demo.memory.buffer);
    return new TextDecoder().decode(memory.subarray(address, memory.indexOf(0, address)));
};
const seekNames = Array.from({ length: demo.playfield_seek_count() }, (_, seek) => text(demo.playfield_seek_name(seek)));
const seekTarget = (name, from, fps = 60) => demo.playfield_seek_target(seekNames.indexOf(name), from, fps);
const placeOf = (n) => ({
    entry: demo.playfield_place_entry(n),
    frame: demo.playfield_place_frame(n),
    entryStart: demo.playfield_place_entry_start(n),
    cycleStart: demo.playfield_place_cycle_start(n),
});

test('the module\'s numbers: 60 frames a second, the last frame 2^53 - 1', () => {
    assert.equal(demo.playfield_frames_per_second(), 60);
    assert.equal(demo.playfield_last_frame(), kLastFrame);
});

test('the playlist: five entries, each with its effect, its frames and its start in the cycle', () => {
    assert.equal(demo.playfield_entry_count(), 5);
    const entries = [0, 1, 2, 3, 4, 5, -1].map((entry) => [text(demo.playfield_effect_name(entry)),
                                                          demo.playfield_entry_frames(entry),
                                                          demo.playfield_entry_start(entry)]);
    assert.deepEqual(entries, [['screen1', 1000, 0], ['screen4', 1000, 1000], ['screen5', 2500, 2000],
                               ['screen2', 750, 4500], ['screen3', 2000, 5250], ['', 0, 0], ['', 0, 0]]);
});

// The cycle is 7250 frames; kLastFrame is 5491 frames into its cycle.
test('where a frame lies: its entry, the frames of it before, the entry\'s first frame, the cycle\'s', () => {
    for (const [n, entry, frame, entryStart, cycleStart] of [
        [0, 0, 0, 0, 0], [999, 0, 999, 0, 0], [1000, 1, 0, 1000, 0], [4499, 2, 2499, 2000, 0],
        [5250, 4, 0, 5250, 0], [7249, 4, 1999, 5250, 0], [7250, 0, 0, 7250, 7250], [12000, 3, 250, 11750, 7250],
        [1_000_000_137, 0, 387, 999_999_750, 999_999_750],
        [kLastFrame, 4, 241, kLastFrame - 241, kLastFrame - 5491]]) {
        assert.deepEqual(placeOf(n), { entry, frame, entryStart, cycleStart }, `frame ${n}`);
    }
});

test('where each seek goes, and which act only while paused', () => {
    assert.deepEqual(seekNames, ['next_entry', 'previous_entry', 'program_start', 'second_on', 'second_back',
                                 'frame_on', 'frame_back']);
    assert.deepEqual(seekNames.filter((_, seek) => demo.playfield_seeks_while_paused(seek)),
                     ['second_on', 'second_back', 'frame_on', 'frame_back']);
    for (const [name, from, fps, to] of [
        ['next_entry', 0, 60, 1000], ['next_entry', 1999, 60, 2000], ['next_entry', 7249, 60, 7250],
        ['previous_entry', 1500, 60, 0], ['previous_entry', 4500, 60, 2000], ['previous_entry', 7250, 60, 5250],
        ['previous_entry', 999, 60, 0], ['program_start', 123456, 60, 0], ['second_on', 1500, 60, 1560],
        ['second_back', 1500, 60, 1440], ['second_on', 1500, 30, 1530], ['second_back', 40, 60, 0],
        ['second_on', 1500, -60, 1500], ['frame_on', 1500, 60, 1501], ['frame_back', 0, 60, 0],
        ['next_entry', 1_000_000_137, 60, 1_000_000_750], ['second_on', 1_000_000_137, 60, 1_000_000_197],
        ['second_on', kLastFrame - 10, 60, kLastFrame], ['next_entry', kLastFrame - 241, 60, kLastFrame], ['next_entry', kLastFrame - 300, 60, kLastFrame - 241],
        ['frame_on', kLastFrame, 60, kLastFrame], ['previous_entry', kLastFrame, 60, kLastFrame - 241 - 750],
        ['frame_back', kLastFrame, 60, kLastFrame - 1]]) {
        assert.equal(seekTarget(name, from, fps), to, `${name} from ${from} at ${fps} fps`);
    }
});

test('a frame of an entry in the cycle of another, never past the entry\'s last nor the last frame', () => {
    for (const [of, entry, frame, to] of [
        [100, 3, 0, 4500], [7350, 3, 0, 11750], [7350, 0, 999, 7250 + 999], [0, 4, 99999, 7249], [0, 0, -5, 0],
        [7350, -1, 0, 7250], [7350, 5, 0, 7250], [kLastFrame, 4, 241, kLastFrame], [kLastFrame, 4, 1999, kLastFrame],
        [kLastFrame, 0, 0, kLastFrame - 5491]]) {
        assert.equal(demo.playfield_frame_in_cycle(of, entry, frame), to, `frame ${frame} of entry ${entry} from ${of}`);
    }
});

// Any JavaScript number: below 0 or not a number is frame 0, past the last
// frame the last frame, a fraction dropped.
test('a frame number given as any number is taken within 0 to the last frame', () => {
    for (const [given, taken] of [[-1, 0], [-Infinity, 0], [NaN, 0], [2.75, 2], [kLastFrame + 1, kLastFrame],
                                  [1e300, kLastFrame], [Infinity, kLastFrame]]) {
        const { entry, frame, cycleStart } = placeOf(given);
        assert.equal(cycleStart + demo.playfield_entry_start(entry) + frame, taken, `where ${given} lies`);
        assert.equal(seekTarget('second_on', given, 0), taken, `a second of 0 frames on from ${given}`);
        demo.playfield_seek(given);
        demo.playfield_next_frame();
        assert.equal(demo.playfield_shown_frame(), taken, `seek to ${given}`);
    }
});

test('the module plays up to the last frame, holds it and says there is no next one', () => {
    demo.playfield_seek(kLastFrame - 2);
    const shown = [];
    while (demo.playfield_has_next_frame()) {
        demo.playfield_next_frame();
        shown.push(demo.playfield_shown_frame());
    }
    assert.deepEqual(shown, [kLastFrame - 2, kLastFrame - 1, kLastFrame]);
    assert.equal(demo.playfield_effect(), 4);
    demo.playfield_next_frame();
    assert.equal(demo.playfield_shown_frame(), kLastFrame);
    demo.playfield_seek(kLastFrame - 2);
    assert.equal(demo.playfield_has_next_frame(), 1);
});

// Bit replication of each channel: the top bits repeated below them, so 0
// stays 0 and full is 255; alpha always 255.
function widened(pixel) {
    const r = pixel >> 11, g = (pixel >> 5) & 0x3f, b = pixel & 0x1f;
    return [(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 0xff];
}

test('the RGBA pixels are the frame played, every RGB565 value widened by bit replication', () => {
    demo.playfield_seek(0);
    const frame = new Uint16Array(demo.memory.buffer, demo.playfield_next_frame(), kWidth * kHeight);
    // Every value once, then the frame's own pixels after them.
    for (let pixel = 0; pixel < 1 << 16; ++pixel) frame[pixel] = pixel;
    const rgba = new Uint8Array(demo.memory.buffer, demo.playfield_rgba(), 4 * kWidth * kHeight);
    for (let i = 0; i < frame.length; ++i) {
        const expected = widened(frame[i]);
        const shown = Array.from(rgba.subarray(4 * i, 4 * i + 4));
        if (shown.some((byte, c) => byte !== expected[c])) {
            assert.fail(`pixel ${i}, RGB565 ${frame[i].toString(16)}: ${shown} against ${expected}`);
        }
    }
});
