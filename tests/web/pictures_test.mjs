// Screen images made on the page while lessons are chosen: a picture drawn in a mode's own
// colours at its size, chosen or dropped, saves the bytes `tovek --make-screen` writes of it,
// in each mode and dithering chosen, and shows the native preview; a file that is no picture
// is said to be none and leaves nothing to save, not even the image made before it.
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { download, launchBrowser, openPage, waitForScreen } from './browser.mjs';
import { makeScreenNative, WEB_DIR } from './native_run.mjs';
import { serveFolder } from './static_server.mjs';

// A 24-bit BMP file of the picture: rows from the bottom, each padded to four bytes.
function bmpOf(width, height, colourAt) {
    const row = Math.ceil((width * 3) / 4) * 4;
    const file = Buffer.alloc(54 + row * height);
    file.write('BM', 0, 'latin1');
    file.writeUInt32LE(file.length, 2);
    file.writeUInt32LE(54, 10);
    file.writeUInt32LE(40, 14);
    file.writeInt32LE(width, 18);
    file.writeInt32LE(height, 22);
    file.writeUInt16LE(1, 26);
    file.writeUInt16LE(24, 28);
    for (let y = 0; y < height; y += 1) {
        for (let x = 0; x < width; x += 1) {
            const [red, green, blue] = colourAt(x, y);
            const at = 54 + (height - 1 - y) * row + x * 3;
            file.set([blue, green, red], at);
        }
    }
    return file;
}

// Bands that cross both the rows and the columns, so that a pixel put in the wrong row (the
// display keeps the even and the odd rows apart) or the wrong place in its byte shows.
const MEDG_COLOURS = [
    [0x00, 0x00, 0x00],
    [0x55, 0xff, 0xff],
    [0xff, 0x55, 0xff],
    [0xff, 0xff, 0xff],
];
const medg = bmpOf(320, 200, (x, y) => MEDG_COLOURS[((x >> 3) + y) % 4]);
const higr = bmpOf(640, 200, (x, y) =>
    ((x >> 2) + (y >> 1)) % 3 === 0 ? [255, 255, 255] : [0, 0, 0],
);

const folder = mkdtempSync(join(tmpdir(), 'tovek-pictures-'));
const place = (name, bytes) => {
    writeFileSync(join(folder, name), bytes);
    return join(folder, name);
};
const MEDG_FILE = place('bands.bmp', medg);
const NOT_A_PICTURE = place('notes.txt', 'A list of things to draw.\n');

let browser;
let server;
let native;

before(async () => {
    native = {
        medg: makeScreenNative(MEDG_FILE, ['--mode=medg']),
        text: makeScreenNative(MEDG_FILE, ['--mode=text', '--dither=ordered']),
        higr: makeScreenNative(place('lines.bmp', higr), ['--mode=higr', '--dither=none']),
    };
    server = await serveFolder(
        WEB_DIR,
        new Map([
            ['/native/medg.png', native.medg.preview],
            ['/native/text.png', native.text.preview],
        ]),
    );
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

async function choosePicture(page, file) {
    const input = await page.$('#pick-picture');
    await input.uploadFile(file);
}

test('a chosen picture saves the native image in each mode, with its preview', async () => {
    const { page, downloads, console } = await openPage(browser);
    await page.goto(`${server.address}/index.html`);
    await choosePicture(page, MEDG_FILE);
    await page.waitForSelector('#picture:not([hidden])');
    const saved = await download(page, downloads, '#save-picture');
    assert.equal(saved.name, 'BANDS.SCR');
    assert.ok(saved.bytes.equals(native.medg.image), 'the medg image differs');
    const shown = await waitForScreen(page, '/native/medg.png', 2000, true, '#picture-preview');
    assert.ok(shown.same, `the medg preview: ${shown.why}\n${console.join('\n')}`);

    await page.select('#picture-mode', 'text');
    await page.select('#picture-dither', 'ordered');
    const text = await download(page, downloads, '#save-picture');
    assert.ok(text.bytes.equals(native.text.image), 'the text image differs');
    const inText = await waitForScreen(page, '/native/text.png', 2000, true, '#picture-preview');
    assert.ok(inText.same, `the text preview: ${inText.why}`);
});

test('a picture dropped on the page is made with the mode and dithering chosen', async () => {
    const { page, downloads } = await openPage(browser);
    await page.goto(`${server.address}/index.html`);
    await page.select('#picture-mode', 'higr');
    await page.select('#picture-dither', 'none');
    await page.evaluate((bytes) => {
        const dropped = new DataTransfer();
        dropped.items.add(new File([new Uint8Array(bytes)], 'lines.bmp', { type: 'image/bmp' }));
        document.body.dispatchEvent(
            new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }),
        );
    }, [...higr]);
    await page.waitForSelector('#picture:not([hidden])');
    const saved = await download(page, downloads, '#save-picture');
    assert.equal(saved.name, 'LINES.SCR');
    assert.ok(saved.bytes.equals(native.higr.image), 'the higr image differs');
    assert.equal(await page.$eval('#choose', (section) => section.hidden), false);
});

test('a file that is no picture is said to be none, and nothing is offered', async () => {
    const { page } = await openPage(browser);
    await page.goto(`${server.address}/index.html`);
    await choosePicture(page, MEDG_FILE);
    await page.waitForSelector('#picture:not([hidden])');
    await choosePicture(page, NOT_A_PICTURE);
    await page.waitForSelector('#problem:not([hidden])');
    const words = await page.$eval('#problem', (problem) => problem.textContent);
    const why = 'it is not a picture (PNG, JPEG, GIF or BMP)';
    assert.equal(words, `notes.txt makes no screen image: ${why}`);
    assert.equal(await page.$eval('#picture', (section) => section.hidden), true);
});
