// The built-in tour in the page, next to the native headless run with the same keys: the same
// pixels at the screen image and at a text screen, the same record sheet (apart from its date
// and times), and the record sheet still there, and added to, after a reload. The tour zipped
// as a teacher would zip it, in its folder, runs from the address as it does built in, and
// keeps its record sheet to itself: not shared with a zip of the same name at another address,
// nor with the built-in tour.
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
    download,
    fflate,
    launchBrowser,
    openPage,
    waitForRunEnd,
    waitForScreen,
} from './browser.mjs';
import { lessonFolder, runNative, TOP, WEB_DIR } from './native_run.mjs';
import { serveFolder } from './static_server.mjs';
import {
    RECORD_SHEET,
    TO_END,
    TO_PICTURE,
    TO_TEXT_SCREEN,
    withoutTimes,
} from './tour_keys.mjs';

function nativeTour() {
    // A record sheet left in examples/ by `make run` is not the tour's own.
    const folder = () => {
        const place = lessonFolder({ copyOf: join(TOP, 'examples') });
        rmSync(join(place, RECORD_SHEET), { force: true });
        return place;
    };
    const picture = runNative(folder(), 'examples/tour.tvk', TO_PICTURE);
    const text = runNative(folder(), 'examples/tour.tvk', TO_PICTURE + TO_TEXT_SCREEN);
    assert.equal(picture.status, 3, picture.stderr);
    assert.equal(text.status, 3, text.stderr);
    // Twice in one folder, as the page runs it twice with its kept files.
    const both = folder();
    const sheets = [];
    for (let run = 0; run < 2; run += 1) {
        const whole = runNative(both, 'examples/tour.tvk', TO_PICTURE + TO_TEXT_SCREEN + TO_END);
        assert.equal(whole.status, 0, whole.stderr);
        sheets.push(readFileSync(join(both, RECORD_SHEET)));
    }
    return { picture: picture.screenshot, text: text.screenshot, sheets };
}

// The tour's own files in their folder; its lessons name them with it (examples\tour.scr).
function zippedTour() {
    const names = ['tour.tvk', 'tour-part.tvk', 'tour.scr', 'tour-notes.txt'];
    const file = (name) => [`examples/${name}`, readFileSync(join(TOP, 'examples', name))];
    return fflate.zipSync(Object.fromEntries(names.map(file)));
}

let browser;
let server;
let native;

before(async () => {
    native = nativeTour();
    server = await serveFolder(
        WEB_DIR,
        new Map([
            ['/native/picture.png', native.picture],
            ['/native/text.png', native.text],
            ['/lessons/tour.zip', zippedTour()],
            ['/other/tour.zip', zippedTour()],
        ]),
    );
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

test('the tour shows the native pixels and writes the native record sheet, kept', async () => {
    const { page, downloads, console } = await openPage(browser);
    await page.goto(`${server.address}/index.html?start=tour.tvk`);
    // The screen has the keys from the start: nothing is clicked first.
    await page.keyboard.type(TO_PICTURE);
    const picture = await waitForScreen(page, '/native/picture.png');
    assert.ok(picture.same, `the screen image: ${picture.why}\n${console.join('\n')}`);
    assert.equal(picture.shownWidth % picture.width, 0, 'shown at a whole factor');
    assert.equal(picture.shownHeight / picture.height, picture.shownWidth / picture.width);
    assert.equal(picture.smoothing, 'pixelated');

    await page.keyboard.type(TO_TEXT_SCREEN);
    const text = await waitForScreen(page, '/native/text.png');
    assert.ok(text.same, `the text screen: ${text.why}\n${console.join('\n')}`);
    // The screenshot shows the typed line's cursor dark; on the page it blinks, lit half the time.
    const lit = await waitForScreen(page, '/native/text.png', 2000, false);
    assert.match(lit.why, /pixels differ/, 'the cursor never blinks');

    await page.keyboard.type(TO_END);
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
    assert.equal(end.words, 'The lesson ended.');
    const sheet = await download(page, downloads, '#written-list button');
    assert.equal(sheet.name, 'tour-record.txt');
    assert.equal(withoutTimes(sheet.bytes), withoutTimes(native.sheets[0]));
    const offered = await page.$eval('#written-list', (list) => list.textContent);
    assert.match(offered, /Download record sheet tour-record\.txt/);

    // After a reload the sheet is offered at once, and the next run adds its record to it.
    await page.reload();
    await page.waitForSelector('#written-list button');
    await page.keyboard.type(TO_PICTURE + TO_TEXT_SCREEN + TO_END);
    const second = await waitForRunEnd(page);
    assert.equal(second.status, 0, `${second.words} ${second.diagnostics}`);
    const both = await download(page, downloads, '#written-list button');
    assert.equal(withoutTimes(both.bytes), withoutTimes(native.sheets[1]));
});

test('the tour zipped in its folder runs from the address, its sheet kept apart', async () => {
    const { page, console } = await openPage(browser);
    await page.goto(`${server.address}/index.html?pack=lessons/tour.zip&start=tour.tvk`);
    await page.keyboard.type(TO_PICTURE);
    const picture = await waitForScreen(page, '/native/picture.png');
    assert.ok(picture.same, `the screen image: ${picture.why}\n${console.join('\n')}`);
    await page.keyboard.type(TO_TEXT_SCREEN + TO_END);
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
    await page.waitForSelector('#written-list button');

    for (const other of ['pack=other/tour.zip&start=tour.tvk', 'start=tour.tvk']) {
        await page.goto(`${server.address}/index.html?${other}`);
        await page.waitForSelector('body[data-run="running"]');
        const offered = await page.$eval('#written', (section) => !section.hidden);
        assert.equal(offered, false, `${other} is offered the sheet of lessons/tour.zip`);
    }
    await page.goto(`${server.address}/index.html?pack=lessons/tour.zip&start=tour.tvk`);
    await page.waitForSelector('#written-list button');
});
