// Frames per second over the whole playlist: the web page's module with
// SIMD and a scalar build of it, each in headless Chromium, beside the
// native playfield-bench's playlist/<set> figures, measured in turns within
// one run so that the ratios hold on a noisy machine. The engine alone: the
// module's playfield_next_frame(), no drawing.
//
// Each round measures the native sets once, then each module: a fresh
// instance plays its first cycle (the cold figure: the engine compiles and
// tiers up meanwhile), then cycles from playfield_restart() (the warm
// figure). The module finds the cycle's length itself: the frames until its
// playlist entry comes back to 0. Writes the medians, frames per second by
// build, into DIR/web.json for bench/web_ratios.py, with the rounds and the
// browser's version.
//
//   node web_bench.mjs SIMD.wasm SCALAR.wasm PLAYFIELD-BENCH CHROMIUM NODE-MODULES-DIR DIR [ROUNDS]
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

const [simdPath, scalarPath, benchPath, chromiumPath, modulesDir, outDir, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg ?? 5);
const kWarmCycles = 3;
const { chromium } = createRequire(resolve(modulesDir, 'package.json'))('playwright-core');

async function nativeRound() {
    const { stdout } = await promisify(execFile)(
        benchPath, ['--benchmark_filter=^playlist/', '--benchmark_min_time=0.5', '--benchmark_format=json'],
        { maxBuffer: 1 << 24 });
    const fps = {};
    for (const run of JSON.parse(stdout).benchmarks) fps[`native ${run.name.split('/')[1]}`] = run.fps;
    return fps;
}

// In the page: instantiates the module, plays its first cycle, then
// `warmCycles` cycles from restart; frames per second of each.
async function moduleRound(page, base64) {
    return page.evaluate(async ({ base64, warmCycles }) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const demo = (await WebAssembly.instantiate(bytes)).instance.exports;
        let start = performance.now();
        let cycle = 0;
        let left = false;
        for (;; ++cycle) {
            demo.playfield_next_frame();
            const entry = demo.playfield_effect();
            if (left && entry === 0) break;
            left ||= entry !== 0;
        }
        const cold = (cycle * 1000) / (performance.now() - start);
        const warm = [];
        for (let i = 0; i < warmCycles; ++i) {
            demo.playfield_restart();
            start = performance.now();
            for (let frame = 0; frame < cycle; ++frame) demo.playfield_next_frame();
            warm.push((cycle * 1000) / (performance.now() - start));
        }
        return { cold, warm: Math.max(...warm), cycle };
    }, { base64, warmCycles: kWarmCycles });
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

const modules = {
    'wasm simd': (await readFile(simdPath)).toString('base64'),
    'wasm scalar': (await readFile(scalarPath)).toString('base64'),
};
const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
});
const samples = {};
const add = (name, value) => (samples[name] ??= []).push(value);
const browserVersion = browser.version();
try {
    const page = await browser.newPage();
    await page.setContent('<!doctype html><title>playfield bench</title>');
    for (let round = 0; round < rounds; ++round) {
        for (const [name, fps] of Object.entries(await nativeRound())) add(name, fps);
        for (const [name, base64] of Object.entries(modules)) {
            const { cold, warm } = await moduleRound(page, base64);
            add(`${name} (first cycle)`, cold);
            add(name, warm);
        }
        process.stderr.write(`round ${round + 1} of ${rounds} done\n`);
    }
} finally {
    await browser.close();
}

const fps = Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, median(values)]));
await writeFile(join(outDir, 'web.json'), JSON.stringify({ rounds, browser: `Chromium ${browserVersion}`, fps }, null, 1) + '\n');
