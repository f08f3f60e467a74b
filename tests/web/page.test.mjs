// The web page in headless Chromium, served from 127.0.0.1 by this test:
// frames read back from the canvas are the native renderer's frames widened
// to RGBA by bit replication, across all five effects and into the second
// cycle; a return to frame 0 replays it; the keys pause, step, seek and
// resume as they say; the bar below the picture shows a cycle's chapters,
// and a click or a drag on it goes to the frame under the pointer; the
// address names the frame while paused, and a page opened at it starts
// there; the canvas keeps whole multiples of its size; the pacing holds
// 60 frames per second on any display rate; Save downloads the frame as a
// 320 x 240 PNG; the console stays free of warnings and errors; and a page
// opened from disk, or served with a broken module or none, or with a
// script that is missing, not served as JavaScript or cut short, says why
// it cannot play.
//
//   node page.test.mjs SITE-DIR PLAYFIELD-RENDER CHROMIUM NODE-MODULES-DIR SCREENSHOT.png
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { promisify } from 'node:util';

const [siteDir, renderPath, chromiumPath, modulesDir, screenshotPath] = process.argv.slice(2);
const { chromium } = createRequire(resolve(modulesDir, 'package.json'))('playwright-core');

const kWidth = 320;
const kHeight = 240;
const kFramesToCompare = [0, 500, 1500, 3000, 5000, 6000, 7300, 9000];

const kContentTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// The folder as any static web server serves it; `replaced` maps a path
// to what is served in its place: the bytes, { body, type } for bytes of
// another type, null for a file that is missing, or a promise for a file
// held back until the promise settles.
function serveFolder(dir, replaced = {}) {
    const server = createServer(async (request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
        const file = join(dir, path.endsWith('/') ? `${path}index.html` : path);
        try {
            if (replaced[path] instanceof Promise) await replaced[path];
            const replacement = replaced[path] instanceof Promise ? undefined : replaced[path];
            if (replacement === null) throw new Error('missing');
            const { body, type } = replacement?.type ? replacement : {
                body: replacement ?? await readFile(file),
                type: kContentTypes[extname(file)] ?? 'application/octet-stream',
            };
            response.writeHead(200, { 'Content-Type': type });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Frame n of the native renderer, widened as the page must widen it.
async function nativeRgba(n) {
    const { stdout } = await promisify(execFile)(
        renderPath, ['--start', String(n), '--format', 'rgb565', '--out', '-'],
        { encoding: 'buffer', maxBuffer: 4 * kWidth * kHeight });
    assert.equal(stdout.length, 2 * kWidth * kHeight);
    const rgba = Buffer.alloc(4 * kWidth * kHeight);
    for (let i = 0; i < kWidth * kHeight; ++i) {
        const pixel = stdout.readUInt16LE(2 * i);
        const r = pixel >> 11, g = (pixel >> 5) & 0x3f, b = pixel & 0x1f;
        rgba[4 * i] = (r << 3) | (r >> 2);
        rgba[4 * i + 1] = (g << 2) | (g >> 4);
        rgba[4 * i + 2] = (b << 3) | (b >> 2);
        rgba[4 * i + 3] = 0xff;
    }
    return rgba;
}

let server;
let browser;
let page;
let profileDir;
const consoleProblems = [];

before(async () => {
    server = await serveFolder(siteDir);
    profileDir = await mkdtemp(join(tmpdir(), 'playfield-chromium-'));
    browser = await chromium.launch({
        executablePath: chromiumPath,
        headless: true,
        // The sandbox cannot start as root; anyone else keeps it.
        chromiumSandbox: process.getuid() !== 0,
        downloadsPath: profileDir,
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
    });
    page = await browser.newPage({ viewport: { width: 1024, height: 640 } });
    page.on('console', (message) => {
        if (['warning', 'error'].includes(message.type())) consoleProblems.push(`${message.type()}: ${message.text()}`);
    });
    page.on('pageerror', (error) => consoleProblems.push(`uncaught: ${error.message}`));
    await page.goto(`http://127.0.0.1:${server.address().port}/?test`);
    await page.waitForFunction(() => window.playfieldTest?.frame() >= 0);
});

after(async () => {
    await browser?.close();
    server?.close();
    if (profileDir) await rm(profileDir, { recursive: true, force: true });
});

async function showFrame(n) {
    await page.evaluate((frame) => window.playfieldTest.showFrame(frame), n);
}

async function canvasRgba() {
    const base64 = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
        return btoa(text);
    });
    return Buffer.from(base64, 'base64');
}

async function assertCanvasIsNativeFrame(n) {
    const [shown, expected] = await Promise.all([canvasRgba(), nativeRgba(n)]);
    const pixel = shown.findIndex((byte, i) => byte !== expected[i]) >> 2;
    assert.ok(shown.equals(expected),
              `frame ${n}: pixel (${pixel % kWidth}, ${Math.floor(pixel / kWidth)}) differs from the native frame`);
}

const shownFrame = () => page.evaluate(() => window.playfieldTest.frame());
const statusText = () => page.locator('#status').innerText();

test('the page names the demo and says what it is', async () => {
    assert.equal(await page.title(), 'Playfield');
    assert.equal(await page.locator('h1').innerText(), 'Playfield');
    assert.match(await page.locator('header p').innerText(), /demo/);
});

test('frames read back from the canvas are the native frames, through two cycles', async () => {
    for (const n of kFramesToCompare) {
        await showFrame(n);
        assert.equal(await shownFrame(), n);
        assert.match(await statusText(), new RegExp(`^screen[1-5] · frame ${n} · paused$`));
        await assertCanvasIsNativeFrame(n);
    }
});

test('going back to frame 0 restarts the demo: the same frames again', async () => {
    await showFrame(0);
    await assertCanvasIsNativeFrame(0);
    await showFrame(1500);
    await assertCanvasIsNativeFrame(1500);
});

test('Space pauses and resumes, . steps one frame only while paused', async () => {
    await showFrame(100);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.playfieldTest.frame() > 110);
    await page.keyboard.press('Space');
    const paused = await shownFrame();
    await page.waitForTimeout(300);
    assert.equal(await shownFrame(), paused);
    assert.match(await statusText(), /paused/);
    await page.keyboard.press('.');
    assert.equal(await shownFrame(), paused + 1);
    await page.keyboard.press('.');
    await page.keyboard.press('.');
    assert.equal(await shownFrame(), paused + 3);
    await page.keyboard.press('Space');
    await page.waitForFunction((frame) => window.playfieldTest.frame() > frame + 10, paused + 3);
    await page.keyboard.press('.');
    await page.keyboard.press('Space');
    await page.waitForTimeout(100);
    const stopped = await shownFrame();
    await page.waitForTimeout(300);
    assert.equal(await shownFrame(), stopped);
});

test('the buttons do what the keys do, and Space on a focused button acts once', async () => {
    await showFrame(200);
    await page.click('#pause');
    await page.waitForFunction(() => window.playfieldTest.frame() > 210);
    await page.keyboard.press('Space');
    const paused = await shownFrame();
    assert.equal(await page.locator('#pause').innerText(), 'Resume');
    await page.click('#step');
    assert.equal(await shownFrame(), paused + 1);
    await page.waitForTimeout(300);
    assert.equal(await shownFrame(), paused + 1);
});

// Paused in screen4 (frames 1000-1999): a frame on and back, a second on
// and back, the next entry (screen5 from 2000), the previous one, frame 0.
test('the seeking keys go where they say, paused, and show that frame', async () => {
    await showFrame(1500);
    for (const [key, frame] of [['.', 1501], [',', 1500], ['ArrowRight', 1560], ['ArrowLeft', 1500],
                                ['PageDown', 2000], ['PageUp', 1000], ['Home', 0]]) {
        await page.keyboard.press(key);
        assert.equal(await shownFrame(), frame, key);
        assert.match(await statusText(), /paused$/, key);
    }
    await page.keyboard.press('PageDown');
    await assertCanvasIsNativeFrame(1000);
});

test('playing, Page Down goes to the next entry and plays on, Home back to frame 0', async () => {
    await showFrame(100);
    await page.keyboard.press('Space');
    await page.keyboard.press('PageDown');
    await page.waitForFunction(() => window.playfieldTest.frame() > 1010);
    assert.match(await statusText(), /^screen4 · frame \d+( · [\d.]+ fps)?$/);
    await page.keyboard.press('Home');
    assert.ok(await shownFrame() < 1000);
    await page.keyboard.press('Space');
});

// The chapters of a cycle in playlist order, each as wide as its share of
// the cycle's 7250 frames (give or take the gaps between them).
const kChapters = [['screen1', 0, 1000], ['screen4', 1000, 1000], ['screen5', 2000, 2500], ['screen2', 4500, 750],
                   ['screen3', 5250, 2000]];

test('the bar below the picture is a cycle of five chapters, named for their effects and lengths', async () => {
    const chapters = page.locator('.chapter');
    assert.deepEqual(await chapters.allInnerTexts(),
                     kChapters.map(([name, , frames]) => `${name} \u00b7 ${(frames / 60).toFixed(1)} s`));
    const boxes = await Promise.all(kChapters.map((_, i) => chapters.nth(i).boundingBox()));
    const bar = await page.locator('#chapters').boundingBox();
    const canvas = await page.locator('#screen').boundingBox();
    assert.ok(bar.y >= canvas.y + canvas.height, 'the bar lies below the picture');
    kChapters.forEach(([name, , frames], i) => {
        assert.ok(Math.abs(boxes[i].width - (bar.width * frames) / 7250) <= 8, `${name}: ${boxes[i].width} px`);
    });
});

test('a click on a chapter shows its first frame, in the cycle playing', async () => {
    await showFrame(100);
    for (const [cycleStart, chapters] of [[0, kChapters], [7250, [kChapters[3]]]]) {
        for (const [name, start] of chapters) {
            await page.locator('.chapter', { hasText: name }).click({ position: { x: 1, y: 10 } });
            assert.equal(await shownFrame(), cycleStart + start, name);
            assert.match(await statusText(), new RegExp(`^${name} · frame ${cycleStart + start} · paused$`));
            await assertCanvasIsNativeFrame(cycleStart + start);
        }
        await showFrame(7250 + 100);
    }
});

test('a drag along the bar goes through the frames under the pointer', async () => {
    await showFrame(100);
    const box = async (name) => page.locator('.chapter', { hasText: name }).boundingBox();
    const [from, to] = [await box('screen1'), await box('screen2')];
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    const seen = [];
    for (let step = 1; step <= 10; ++step) {
        const x = from.x + from.width / 2 + ((to.x + to.width / 2 - (from.x + from.width / 2)) * step) / 10;
        await page.mouse.move(x, from.y + from.height / 2);
        seen.push(await shownFrame());
    }
    await page.mouse.up();
    assert.ok(seen.every((frame, i) => i === 0 || frame > seen[i - 1]), `frames along the drag: ${seen}`);
    const last = seen.at(-1);
    assert.ok(last >= 4500 + 300 && last < 4500 + 450, `the middle of screen2, not ${last}`);
    assert.match(await statusText(), new RegExp(`^screen2 · frame ${last} · paused$`));
    await assertCanvasIsNativeFrame(last);
});

test('the address names the frame while paused, and none while playing', async () => {
    const hash = () => page.evaluate(() => location.hash);
    await showFrame(1234);
    assert.equal(await hash(), '#frame=1234');
    await page.keyboard.press('.');
    assert.equal(await hash(), '#frame=1235');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.playfieldTest.frame() > 1240);
    assert.equal(await hash(), '');
    await page.keyboard.press('Space');
    assert.equal(await hash(), `#frame=${await shownFrame()}`);
});

const kLastFrame = 2 ** 53 - 1;

// A page of its own at `address` (from the page's folder served on), with a
// context of `options`; closed after `use`.
async function withPage(address, use, options = { viewport: { width: 1024, height: 640 } }) {
    const context = await browser.newContext(options);
    const other = await context.newPage();
    other.on('pageerror', (error) => consoleProblems.push(`uncaught: ${error.message}`));
    try {
        await other.goto(`http://127.0.0.1:${server.address().port}/${address}`);
        await other.waitForFunction(() => window.playfieldTest?.frame() >= 0);
        return await use(other);
    } finally {
        await context.close();
    }
}

// Opened two frames before the last, played and paused: the page holds the
// last frame, paused, says so, and its address opens it again.
test('near the last frame the page plays up to it, holds it paused and names it in an address that opens', async () => {
    const address = await withPage(`?test#frame=${kLastFrame - 2}`, async (far) => {
        assert.equal(await far.evaluate(() => window.playfieldTest.frame()), kLastFrame - 2);
        await far.keyboard.press('Space');
        await far.waitForFunction((last) => window.playfieldTest.frame() === last, kLastFrame);
        await far.waitForTimeout(200);
        await far.keyboard.press('Space');
        const held = async () => {
            assert.equal(await far.evaluate(() => window.playfieldTest.frame()), kLastFrame);
            assert.equal(await far.locator('#status').innerText(),
                         `screen3 \u00b7 frame ${kLastFrame} \u00b7 paused at the last frame`);
            assert.equal(await far.evaluate(() => location.hash), `#frame=${kLastFrame}`);
        };
        await held();
        for (const key of ['.', 'ArrowRight', 'PageDown', 'Space']) {
            await far.keyboard.press(key);
            await far.waitForTimeout(100);
            await held();
        }
        return far.url();
    });
    await withPage(address.slice(address.lastIndexOf('/') + 1), async (again) => {
        assert.equal(await again.evaluate(() => window.playfieldTest.frame()), kLastFrame);
        assert.match(await again.locator('#status').innerText(), /paused at the last frame$/);
        const shown = await again.evaluate(() => {
            const canvas = document.getElementById('screen');
            return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
        });
        assert.ok(Buffer.from(shown).equals(await nativeRgba(kLastFrame)), 'the canvas is the native last frame');
    });
});

test('a page opened at a #frame= that names no frame starts at frame 0, playing, and says why', async () => {
    for (const value of ['-1', 'abc', String(kLastFrame + 1), '12x', '']) {
        await withPage(`?test#frame=${value}`, async (bad) => {
            await bad.waitForFunction(() => window.playfieldTest.frame() > 5);
            assert.match(await bad.locator('#status').innerText(), new RegExp(
                `^screen1 · frame \\d+( · [\\d.]+ fps)? · started at frame 0: #frame=${value} names no frame ` +
                `from 0 to ${kLastFrame}$`), value);
            await bad.keyboard.press('Space');
            assert.match(await bad.locator('#status').innerText(), /^screen1 · frame \d+ · paused$/, value);
        });
    }
    await showFrame(300);
    await page.evaluate(() => { location.hash = '#frame=abc'; });
    await page.waitForFunction(() => document.getElementById('status').innerText.includes('stayed'));
    assert.equal(await statusText(),
                 `screen1 · frame 300 · paused · stayed where it was: #frame=abc names no frame from 0 to ${kLastFrame}`);
    assert.equal(await page.evaluate(() => location.hash), '#frame=300');
    await page.keyboard.press('.');
    assert.equal(await statusText(), 'screen1 · frame 301 · paused');
});

test('a page opened at an address with #frame=N starts there, paused', async () => {
    const linked = await browser.newPage({ viewport: { width: 1024, height: 640 } });
    try {
        await linked.goto(`http://127.0.0.1:${server.address().port}/?test#frame=5400`);
        await linked.waitForFunction(() => window.playfieldTest?.frame() === 5400);
        await linked.waitForTimeout(300);
        assert.equal(await linked.evaluate(() => window.playfieldTest.frame()), 5400);
        assert.match(await linked.locator('#status').innerText(), /^screen3 · frame 5400 · paused$/);
        const shown = await linked.evaluate(() => {
            const canvas = document.getElementById('screen');
            return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
        });
        assert.ok(Buffer.from(shown).equals(await nativeRgba(5400)), 'the canvas is the native frame 5400');
    } finally {
        await linked.close();
    }
});

test('the canvas is the largest whole multiple of 320 x 240 that fits, centred', async () => {
    for (const [viewport, factor] of [[{ width: 1024, height: 640 }, 2], [{ width: 1400, height: 900 }, 3],
                                      [{ width: 300, height: 200 }, 1]]) {
        await page.setViewportSize(viewport);
        await page.waitForFunction((width) => document.getElementById('screen').getBoundingClientRect().width === width,
                                   kWidth * factor);
        const { canvas, stage, rendering } = await page.evaluate(() => ({
            canvas: document.getElementById('screen').getBoundingClientRect().toJSON(),
            stage: document.getElementById('stage').getBoundingClientRect().toJSON(),
            rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
        }));
        assert.equal(canvas.height, kHeight * factor, `${viewport.width} x ${viewport.height}`);
        assert.equal(rendering, 'pixelated');
        if (factor > 1) {
            assert.ok(Math.abs(canvas.x + canvas.width / 2 - (stage.x + stage.width / 2)) <= 1);
            assert.ok(Math.abs(canvas.y + canvas.height / 2 - (stage.y + stage.height / 2)) <= 1);
        }
    }
    await page.setViewportSize({ width: 1024, height: 640 });
});

test('the pacing renders 60 frames a second on any display rate, and every frame of a late one', async () => {
    const cases = await page.evaluate(() => {
        const { FramePacer } = window.playfieldTest;
        // Frames rendered over ten seconds of callbacks every `periodMs`,
        // each up to `jitterMs` late, and the most in one callback.
        const play = (periodMs, jitterMs) => {
            const pacer = new FramePacer(1000 / 60);
            let frames = 0;
            let most = 0;
            for (let t = 1000; t < 11000; t += periodMs) {
                const due = pacer.framesDue(t + jitterMs * ((t * 7919) % 1));
                frames += due;
                most = Math.max(most, due);
            }
            return { frames, most };
        };
        const stall = (stallMs) => {
            const pacer = new FramePacer(1000 / 60);
            pacer.framesDue(0);
            return pacer.framesDue(stallMs);
        };
        return {
            hz60: play(1000 / 60, 2), hz120: play(1000 / 120, 1), hz144: play(1000 / 144, 1), hz30: play(1000 / 30, 3),
            stall300: stall(300), stall5000: stall(5000),
        };
    });
    for (const name of ['hz60', 'hz120', 'hz144', 'hz30']) {
        assert.ok(Math.abs(cases[name].frames - 600) <= 1, `${name}: ${cases[name].frames} frames in 10 s`);
    }
    assert.equal(cases.hz120.most, 1);
    assert.equal(cases.hz144.most, 1);
    assert.equal(cases.hz30.most, 2);
    assert.equal(cases.stall300, 18, 'a callback 300 ms late renders the 18 frames due');
    assert.equal(cases.stall5000, 1, 'after a long stall the deadlines start afresh');
});

test('Save downloads the frame shown as a 320 x 240 PNG named after it', async () => {
    await showFrame(1607);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
    assert.equal(download.suggestedFilename(), 'playfield-frame-001607.png');
    const png = await readFile(await download.path());
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.equal(png.subarray(12, 16).toString(), 'IHDR');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [kWidth, kHeight]);
});

test('a picture of the page', async () => {
    await showFrame(5400);
    await page.screenshot({ path: screenshotPath });
});

// A page of its own, whose console is not the main page's, until `shows`
// matches its status line.
async function statusOf(url, shows) {
    const other = await browser.newPage();
    try {
        await other.goto(url);
        await other.waitForFunction((pattern) => new RegExp(pattern).test(document.getElementById('status').innerText),
                                    shows.source, { timeout: 10000 });
        return await other.locator('#status').innerText();
    } finally {
        await other.close();
    }
}

test('opened from disk, the page says that it must be served', async () => {
    const text = await statusOf(`file://${resolve(siteDir)}/index.html`, /web server/);
    assert.match(text, /serve this folder/);
});

// The smallest module there is: the header alone, with no export at all.
const kEmptyModule = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);

// The page's script cut short, as a file broken on its way to the server.
const script = await readFile(join(siteDir, 'playfield.js'));
const kTruncatedScript = script.subarray(0, script.length / 2);

for (const [what, path, served, says] of [
    ['a module without the exports', '/playfield.wasm', kEmptyModule, /exports no memory\)\.$/],
    ['no module', '/playfield.wasm', null, /playfield\.wasm: 404/],
    ['no script', '/playfield.js', null, /could not be loaded \(playfield\.js: 404 Not Found\)\.$/],
    ['the script as text/plain', '/playfield.js', { body: script, type: 'text/plain' },
     /could not be loaded \(playfield\.js is served as text\/plain, not as JavaScript\)\.$/],
    ['the script cut short', '/playfield.js', kTruncatedScript,
     /could not be loaded \(playfield\.js is cut short or broken: SyntaxError: .+\)\.$/]]) {
    test(`served with ${what}, the page says why it cannot play`, async () => {
        const broken = await serveFolder(siteDir, { [path]: served });
        try {
            const text = await statusOf(`http://127.0.0.1:${broken.address().port}/`, /could not be loaded/);
            assert.match(text, says);
        } finally {
            broken.close();
        }
    });
}

// The script or the module held back by the server: after 5 s the page
// says which it waits for, and plays once it comes.
for (const path of ['/playfield.js', '/playfield.wasm']) {
    test(`while the server holds ${path} back, the page says it waits for it, and plays once it comes`, async () => {
        let release;
        const held = new Promise((resolve) => { release = resolve; });
        const slow = await serveFolder(siteDir, { [path]: held });
        const waiting = await browser.newPage();
        try {
            await waiting.goto(`http://127.0.0.1:${slow.address().port}/?test`, { waitUntil: 'commit' });
            await waiting.waitForTimeout(3000);
            assert.match(await waiting.locator('#status').innerText(), /^loading/);
            await waiting.waitForFunction(() => /still waiting/.test(document.getElementById('status').innerText),
                                          null, { timeout: 10000 });
            assert.equal(await waiting.locator('#status').innerText(),
                         `loading ${path.slice(1)}: the server has not sent it in 5 s; still waiting`);
            release();
            await waiting.waitForFunction(() => window.playfieldTest?.frame() > 10, null, { timeout: 10000 });
            assert.match(await waiting.locator('#status').innerText(), /^screen1 · frame \d+/);
        } finally {
            release();
            await waiting.close();
            slow.close();
        }
    });
}

// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each, with
// touch and no hover.
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

test('on a phone the labels fit their chapters, the picture fills the width in whole multiples, touch hints show', async () => {
    await withPage('?test', async (phone) => {
        const layout = await phone.evaluate(() => {
            const box = (element) => element.getBoundingClientRect().toJSON();
            return {
                ratio: devicePixelRatio,
                canvas: box(document.getElementById('screen')),
                stage: box(document.getElementById('stage')),
                bar: box(document.getElementById('chapters')),
                chapters: [...document.querySelectorAll('.chapter')].map((chapter) => ({
                    text: chapter.textContent, title: chapter.title,
                    scrollWidth: chapter.scrollWidth, clientWidth: chapter.clientWidth,
                })),
                keyHints: document.getElementById('key-hints')?.checkVisibility(),
                touchHints: document.getElementById('touch-hints')?.checkVisibility(),
            };
        });
        assert.equal(layout.ratio, 3);
        const multiple = (layout.canvas.width * layout.ratio) / kWidth;
        assert.ok(Math.abs(multiple - Math.round(multiple)) < 1e-6 && multiple >= 1, `${layout.canvas.width} px`);
        assert.ok(layout.canvas.width <= layout.stage.width &&
                  layout.canvas.width + kWidth / layout.ratio > layout.stage.width,
                  `the picture, ${layout.canvas.width} px, fills the stage's ${layout.stage.width} px`);
        assert.ok(Math.abs(layout.canvas.height * 4 - layout.canvas.width * 3) < 1e-6);
        assert.ok(layout.bar.y - (layout.canvas.y + layout.canvas.height) < 1, 'the bar lies right below the picture');
        layout.chapters.forEach(({ text, title, scrollWidth, clientWidth }, i) => {
            const [name, , frames] = kChapters[i];
            assert.ok(scrollWidth <= clientWidth, `${name}'s label "${text}" is cut`);
            assert.ok([`${name} \u00b7 ${(frames / 60).toFixed(1)} s`, name, name.slice(-1), ''].includes(text), text);
            assert.match(title, new RegExp(`^${name}: `));
        });
        assert.ok(layout.chapters.some(({ text }) => text === kChapters[0][0].slice(-1)), 'a label shortened to the number');
        assert.deepEqual([layout.keyHints, layout.touchHints], [false, true]);

        await phone.tap('#screen');
        assert.match(await phone.locator('#status').innerText(), /paused$/);
        const paused = await phone.evaluate(() => window.playfieldTest.frame());
        await phone.waitForTimeout(200);
        assert.equal(await phone.evaluate(() => window.playfieldTest.frame()), paused);
        await phone.tap('#screen');
        await phone.waitForFunction((frame) => window.playfieldTest.frame() > frame + 5, paused);
    }, kPhone);
});

test('with a keyboard and a mouse the key hints show, and not the touch hints', async () => {
    assert.ok(await page.locator('#key-hints').isVisible());
    assert.ok(!(await page.locator('#touch-hints').isVisible()));
});

test('the console had no warning and no error', () => {
    assert.deepEqual(consoleProblems, []);
});
