// The web page's module, run under Node, against the native renderer: its
// imports (none) and exports, two whole cycles of the playlist, frame for
// frame the same SHA-256, the playlist entries it reports in cycle order
// with their lengths, the same entries where it says each frame lies,
// after playfield_restart() the same frames again from frame 0, and after
// playfield_seek(n) frame n, a billion frames in too.
//
//   node module_digests.test.mjs PLAYFIELD.wasm PLAYFIELD-RENDER
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { test } from 'node:test';

const [wasmPath, renderPath] = process.argv.slice(2);
const kFrameBytes = 320 * 240 * 2;
const kCycles = 2;

const frameDigest = (frame) => createHash('sha256').update(frame).digest('hex');

// The digest of every frame the native renderer writes for its arguments.
async function nativeDigests(args) {
    const render = spawn(renderPath, [...args, '--format', 'rgb565', '--out', '-'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const exited = new Promise((resolve) => render.on('close', resolve));
    const digests = [];
    const frame = Buffer.alloc(kFrameBytes);
    let filled = 0;
    for await (const chunk of render.stdout) {
        for (let at = 0; at < chunk.length;) {
            const taken = chunk.copy(frame, filled, at, Math.min(chunk.length, at + kFrameBytes - filled));
            at += taken;
            filled += taken;
            if (filled === kFrameBytes) {
                digests.push(frameDigest(frame));
                filled = 0;
            }
        }
    }
    assert.equal(await exited, 0, `${renderPath} failed`);
    assert.equal(filled, 0, 'the native frames end in a partial frame');
    return digests;
}

const wasm = await WebAssembly.compile(await readFile(wasmPath));
const demo = (await WebAssembly.instantiate(wasm)).exports;

// The module's next `count` frames: their digests and playlist entries.
function moduleFrames(count) {
    const digests = [];
    const entries = [];
    for (let i = 0; i < count; ++i) {
        const address = demo.playfield_next_frame();
        digests.push(frameDigest(new Uint8Array(demo.memory.buffer, address, kFrameBytes)));
        entries.push(demo.playfield_effect());
    }
    return { digests, entries };
}

function firstDifference(actual, expected) {
    const n = actual.findIndex((digest, i) => digest !== expected[i]);
    return n < 0 ? 'none' : `frame ${n}: ${actual[n]} against ${expected[n]}`;
}

// Consecutive runs of equal values: [[value, length], ...].
function runs(values) {
    const result = [];
    for (const value of values) {
        if (result.length && result.at(-1)[0] === value) result.at(-1)[1] += 1;
        else result.push([value, 1]);
    }
    return result;
}

const native = await nativeDigests(['--cycles', String(kCycles)]);
const played = moduleFrames(native.length);

test('the module imports nothing and exports its memory and its functions', () => {
    assert.deepEqual(WebAssembly.Module.imports(wasm), []);
    assert.deepEqual(WebAssembly.Module.exports(wasm).map(({ name, kind }) => `${kind} ${name}`).sort(), [
        'function playfield_effect', 'function playfield_effect_name', 'function playfield_entry_count',
        'function playfield_entry_frames', 'function playfield_entry_start', 'function playfield_frame_in_cycle',
        'function playfield_frames_per_second', 'function playfield_has_next_frame', 'function playfield_last_frame',
        'function playfield_next_frame', 'function playfield_place_cycle_start', 'function playfield_place_entry',
        'function playfield_place_entry_start', 'function playfield_place_frame', 'function playfield_restart',
        'function playfield_rgba', 'function playfield_seek', 'function playfield_seek_count',
        'function playfield_seek_name', 'function playfield_seek_target', 'function playfield_seeks_while_paused',
        'function playfield_shown_frame', 'memory memory']);
});

test('two cycles of the module are the native frames, bit for bit', () => {
    assert.ok(native.length > 0);
    assert.equal(played.digests.length, native.length);
    assert.ok(played.digests.every((digest, i) => digest === native[i]),
              `first frame that differs: ${firstDifference(played.digests, native)}`);
});

test('the module reports the playlist entries 0 to 4 in order, the same in both cycles', () => {
    const entryRuns = runs(played.entries);
    const perCycle = entryRuns.length / kCycles;
    assert.equal(perCycle, 5);
    entryRuns.forEach(([entry], i) => assert.equal(entry, i % perCycle, `run ${i}`));
    assert.deepEqual(entryRuns.slice(perCycle), entryRuns.slice(0, perCycle));
});

test('where the module says a frame lies is the entry that played it', () => {
    const placed = played.entries.map((_, n) => demo.playfield_place_entry(n));
    const n = placed.findIndex((entry, i) => entry !== played.entries[i]);
    assert.equal(n, -1, `frame ${n}: placed in entry ${placed[n]}, played by entry ${played.entries[n]}`);
});

test('each entry has a name of its own', () => {
    const memory = new Uint8Array(demo.memory.buffer);
    const names = [0, 1, 2, 3, 4].map((entry) => {
        const start = demo.playfield_effect_name(entry);
        return new TextDecoder().decode(memory.subarray(start, memory.indexOf(0, start)));
    });
    assert.ok(names.every((name) => /^screen[1-5]$/.test(name)), names.join(' '));
    assert.equal(new Set(names).size, names.length);
});

test('the entries\' lengths are those the module plays them for, and there are five', () => {
    const lengths = [0, 1, 2, 3, 4, 5, -1].map((entry) => demo.playfield_entry_frames(entry));
    assert.deepEqual(lengths, [...runs(played.entries).slice(0, 5).map(([, length]) => length), 0, 0]);
});

// Each entry's first and last frames, into the second cycle, from wherever
// the module stands.
test('after playfield_seek(n) the next frame is frame n', () => {
    for (const n of [0, 1, 999, 1000, 4500, 5249, 7250, 14499, 3000, 0]) {
        demo.playfield_seek(n);
        assert.equal(moduleFrames(1).digests[0], native[n], `frame ${n}`);
    }
});

test('a seek a billion frames in is the native renderer\'s frame there', async () => {
    const n = 1_000_000_000;
    demo.playfield_seek(n);
    assert.deepEqual(moduleFrames(2).digests, await nativeDigests(['--start', String(n), '--frames', '2']));
});

test('after playfield_restart() the module plays from frame 0 again', () => {
    demo.playfield_restart();
    assert.equal(demo.playfield_effect(), 0);
    const again = moduleFrames(3000).digests;
    assert.ok(again.every((digest, i) => digest === native[i]),
              `first frame that differs: ${firstDifference(again, native)}`);
});
