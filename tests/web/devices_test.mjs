// The tour on the devices students have: phones, a tablet, laptops, large screens. On each the
// whole screen is seen, as large as its room allows, and keeps its size at the end, when the
// end's words go beside it or below. On a touch device a tap on the screen gives the keys to the
// screen's input, and the whole tour is taken by its typing (a composed word included) and the
// row of keys a touch keyboard lacks; a tap outside the screen, which takes that keyboard away,
// is said over it. Elsewhere keys typed after a click outside the screen still reach the lesson,
// and the screen says when the window has lost the keyboard. axe-core finds nothing serious or
// critical on a phone's opening page or running lesson.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
    launchBrowser,
    openPage,
    seriousFindings,
    waitForRunEnd,
    waitForScreen,
} from './browser.mjs';
import { lessonFolder, runNative, TOP, WEB_DIR } from './native_run.mjs';
import { serveFolder } from './static_server.mjs';
import { TO_END, TO_PICTURE, TO_TEXT_SCREEN } from './tour_keys.mjs';

// The name the tour's keys give, typed at its question as a composed word.
const NAME = 'Ann';
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const DEVICES = [
    { name: 'a small phone', viewport: { ...PHONE, width: 320, height: 480 }, end: 'below' },
    { name: 'a phone', viewport: PHONE, end: 'below' },
    {
        name: 'a phone held sideways',
        viewport: { ...PHONE, width: 844, height: 390 },
        end: 'below',
    },
    {
        name: 'a phone held sideways, its keyboard up',
        viewport: { ...PHONE, width: 844, height: 200 },
        end: 'beside',
    },
    { name: 'a tablet', viewport: { ...PHONE, width: 768, height: 1024 }, end: 'below' },
    { name: 'an 800×600 screen', viewport: { width: 800, height: 600 }, end: 'below' },
    { name: 'a laptop', viewport: { width: 1366, height: 768 }, end: 'beside', atLeast: 641 },
    { name: 'a desktop', viewport: { width: 1920, height: 1080 }, end: 'beside' },
    { name: 'a 4K screen', viewport: { width: 3840, height: 2160 }, end: 'beside' },
];

let browser;
let server;

before(async () => {
    const folder = lessonFolder({ copyOf: join(TOP, 'examples') });
    const text = runNative(folder, 'examples/tour.tvk', TO_PICTURE + TO_TEXT_SCREEN);
    const name = runNative(folder, 'examples/tour.tvk', `${TO_PICTURE}\n${NAME}`);
    assert.equal(text.status, 3, text.stderr);
    assert.equal(name.status, 3, name.stderr);
    server = await serveFolder(
        WEB_DIR,
        new Map([
            ['/native/text.png', text.screenshot],
            ['/native/name.png', name.screenshot],
        ]),
    );
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

// Runs in the page: where the screen is, and how much of the largest box of its shape that fits
// its room it fills. The room is the viewport's height below the screen's top by the width the
// page's main column gives the screen, less the keys of a touch device, below the screen or
// beside it.
function screenPlace() {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const keys = document.getElementById('touch-keys').getBoundingClientRect();
    const keysBeside = keys.width > 0 && keys.left >= box.right;
    const section = document.getElementById('display').clientWidth;
    const width = section - (keysBeside ? keys.right - box.right : 0);
    const height = innerHeight - box.top - (keysBeside ? 0 : keys.height);
    const largest = Math.min(width / canvas.width, height / canvas.height) * canvas.width;
    const end = document.getElementById('run-end').getBoundingClientRect();
    const whole = document.documentElement;
    return {
        box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
        width: box.width,
        shape: box.width / box.height - canvas.width / canvas.height,
        fills: box.width / largest,
        viewport: { width: whole.clientWidth, height: innerHeight },
        scrollsSideways: whole.scrollWidth > whole.clientWidth,
        end: end.left >= box.right ? 'beside' : end.top >= box.bottom ? 'below' : 'over',
        endInView: end.width > 0 && end.right <= whole.clientWidth && end.bottom <= innerHeight,
        typingIn: document.activeElement?.id,
    };
}

function assertFits(place, device) {
    const { box, viewport } = place;
    const where = `${device.name}: ${JSON.stringify(place)}`;
    assert.ok(box.left >= 0 && box.top >= 0, where);
    assert.ok(box.right <= viewport.width && box.bottom <= viewport.height, where);
    assert.ok(place.fills >= 0.9, where);
    assert.ok(Math.abs(place.shape) < 0.01, where);
    assert.equal(place.scrollsSideways, false, where);
    assert.ok(place.width >= (device.atLeast ?? 0), where);
}

// The name through the screen's input as a phone's keyboard gives it: composed, a letter at a
// time (the lesson shows each as it comes), then committed.
async function composeName(page) {
    const session = await page.createCDPSession();
    for (let length = 1; length <= NAME.length; length += 1) {
        const text = NAME.slice(0, length);
        await session.send('Input.imeSetComposition', {
            text,
            selectionStart: length,
            selectionEnd: length,
        });
    }
    const composed = await waitForScreen(page, '/native/name.png');
    assert.ok(composed.same, `the name being composed: ${composed.why}`);
    await session.send('Input.insertText', { text: NAME });
    await session.detach();
}

// The keys a touch device's user gives: the characters through the screen's input, as its
// keyboard commits them, Enter and the left arrow (which takes back a slip) from the row of keys.
const ROW_KEYS = new Map([
    ['\n', 'Enter'],
    ['←', 'ArrowLeft'],
]);

async function typeByTouch(page, keys) {
    const session = await page.createCDPSession();
    for (const part of keys.split(/([\n←])/)) {
        if (ROW_KEYS.has(part)) {
            await page.tap(`#touch-keys [data-key="${ROW_KEYS.get(part)}"]`);
        } else if (part) {
            await session.send('Input.insertText', { text: part });
        }
    }
    await session.detach();
}

// On a touch device the keys come through the screen's input and the row of keys; elsewhere
// after a click outside the screen, which leaves the keyboard to the page.
async function typeToTextScreen(page, device) {
    if (device.viewport.hasTouch) {
        await page.tap('#screen');
        assert.equal((await page.evaluate(screenPlace)).typingIn, 'screen-typing');
        await typeByTouch(page, TO_PICTURE + '\n');
        await composeName(page);
        await page.tap('#touch-keys [data-key="Enter"]');
        const place = await page.evaluate(screenPlace);
        assert.equal(place.typingIn, 'screen-typing', 'a key of the row took the keyboard away');
    } else {
        await page.click('h1');
        await page.keyboard.type(TO_PICTURE + TO_TEXT_SCREEN);
    }
}

async function typeToEnd(page, device) {
    if (device.viewport.hasTouch) {
        await typeByTouch(page, TO_END.replace('green', 'greem←n'));
    } else {
        await page.keyboard.type(TO_END);
    }
}

for (const device of DEVICES) {
    test(`on ${device.name} the whole screen is seen and typed to`, async () => {
        const { page, console } = await openPage(browser);
        await page.setViewport(device.viewport);
        await page.goto(`${server.address}/index.html?start=tour.tvk`);
        await page.waitForSelector('body[data-run="running"]');
        const running = await page.evaluate(screenPlace);
        assertFits(running, device);

        await typeToTextScreen(page, device);
        const text = await waitForScreen(page, '/native/text.png');
        assert.ok(text.same, `${device.name}: ${text.why}\n${console.join('\n')}`);

        await typeToEnd(page, device);
        const end = await waitForRunEnd(page);
        assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
        const ended = await page.evaluate(screenPlace);
        assert.deepEqual(ended.box, running.box, `${device.name}: the screen moved at the end`);
        assert.equal(ended.end, device.end, device.name);
        // Beside the screen, how the run ended is seen without scrolling.
        assert.ok(ended.end !== 'beside' || ended.endInView, JSON.stringify(ended));
    });
}

test('a window that loses the keyboard says so over the screen, until clicked again', async () => {
    const { page } = await openPage(browser);
    await page.setViewport({ width: 1366, height: 768 });
    await page.goto(`${server.address}/index.html?start=tour.tvk`);
    await page.waitForSelector('body[data-run="running"]');
    const note = '#screen-away';
    assert.equal(await page.$eval(note, (element) => element.checkVisibility()), false);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    const shown = await page.waitForSelector(note, { visible: true });
    const words = await shown.evaluate((element) => element.textContent);
    assert.equal(words, 'click or tap to go on typing');
    await page.click('#screen');
    await page.waitForSelector(note, { hidden: true });
    await page.keyboard.type(TO_PICTURE + TO_TEXT_SCREEN);
    const text = await waitForScreen(page, '/native/text.png');
    assert.ok(text.same, text.why);
});

test('on a phone axe-core finds nothing serious: the opening page, a running lesson', async () => {
    const { page } = await openPage(browser);
    await page.setViewport(PHONE);
    await page.setBypassCSP(true); // for axe-core
    await page.goto(`${server.address}/index.html`);
    await page.waitForSelector('body[data-run="choosing"]');
    assert.deepEqual(await seriousFindings(page), [], 'the opening page');
    await page.goto(`${server.address}/index.html?start=tour.tvk`);
    await page.waitForSelector('body[data-run="running"]');
    await page.waitForSelector('#touch-keys', { visible: true });
    assert.deepEqual(await seriousFindings(page), [], 'a running lesson, its keys showing');
});

// Runs in the page: the lesson's lines as a screen reader hears them.
function linesHeard() {
    return [...document.querySelectorAll('#lesson-words p')].map((line) => line.textContent);
}

// Waits until the lesson's words, as a screen reader hears them, hold the line `line`.
async function heard(page, line) {
    const deadline = Date.now() + 5000;
    for (;;) {
        const lines = await page.evaluate(linesHeard);
        if (lines.includes(line)) {
            return;
        }
        assert.ok(Date.now() < deadline, `never heard ${line}: ${lines.join(' | ')}`);
        await new Promise((wait) => setTimeout(wait, 50));
    }
}

// A composition holding a character the PC lacks (an accent alone, the euro sign): what the
// lesson never got is never unmade.
const COMPOSITIONS = [
    { composing: ['´'], committed: 'e', name: 'Rene' },
    { composing: ['x', 'x€'], committed: 'x', name: 'Renx' },
];

for (const { composing, committed, name } of COMPOSITIONS) {
    const typed = `"Ren", then ${composing.join(', ')} composed and ${committed} committed`;
    test(`${typed}, is ${name}`, async () => {
        const { page } = await openPage(browser);
        await page.setViewport(PHONE);
        await page.goto(`${server.address}/index.html?start=tour.tvk`);
        await page.waitForSelector('body[data-run="running"]');
        await page.tap('#screen');
        const session = await page.createCDPSession();
        await session.send('Input.insertText', { text: 'Ren' });
        for (const text of composing) {
            const end = [...text].length;
            await session.send('Input.imeSetComposition', {
                text,
                selectionStart: end,
                selectionEnd: end,
            });
        }
        await session.send('Input.insertText', { text: committed });
        await page.tap('#touch-keys [data-key="Enter"]');
        await heard(page, name);
        await session.detach();
    });
}

test('a tap outside the screen of a touch device says so; a tap on it types again', async () => {
    const { page } = await openPage(browser);
    await page.setViewport(PHONE);
    await page.goto(`${server.address}/index.html?start=tour.tvk`);
    await page.waitForSelector('body[data-run="running"]');
    const note = '#screen-away';
    await page.tap('#screen');
    assert.equal(await page.$eval(note, (element) => element.checkVisibility()), false);
    await page.tap('h1');
    await page.waitForSelector(note, { visible: true });
    await page.tap('#screen');
    await page.waitForSelector(note, { hidden: true });
    const session = await page.createCDPSession();
    await session.send('Input.insertText', { text: 'Ann' });
    await page.tap('#touch-keys [data-key="Enter"]');
    await heard(page, 'Ann');
    await session.detach();
});
