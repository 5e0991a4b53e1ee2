// The page for a student who cannot see the screen, works it by keyboard alone or would rather
// it kept still: a screen reader hears the lesson's lines and prompts from a live region, Tab
// reaches the page's buttons while a lesson runs, asked for less motion the screen stops
// blinking, and axe-core finds nothing serious on the opening page, a running lesson or its end.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, openPage, seriousFindings, waitForRunEnd } from './browser.mjs';
import { WEB_DIR } from './native_run.mjs';
import { serveFolder } from './static_server.mjs';
import { TO_END, TO_PICTURE, TO_TEXT_SCREEN } from './tour_keys.mjs';

// What blinks turns every 16 frames of 60 Hz.
const BLINK_PERIOD_MS = (2 * 16 * 1000) / 60;

let browser;
let server;

before(async () => {
    server = await serveFolder(WEB_DIR);
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

// The lines the live region has said so far, once one of them is `last`.
async function saidUpTo(page, last) {
    const said = await page.waitForFunction(
        (wanted) => {
            const lines = [...document.querySelectorAll('#lesson-words p')];
            const words = lines.map((line) => line.textContent);
            return words.includes(wanted) && words;
        },
        {},
        last,
    );
    return said.jsonValue();
}

test('a screen reader hears the tour: its first lines, its name prompt, the name typed', async () => {
    const { page } = await openPage(browser);
    await page.goto(`${server.address}/index.html?start=tour.tvk`);
    const region = await page.$eval('#lesson-words', (shown) => ({
        live: shown.getAttribute('aria-live'),
        display: getComputedStyle(shown).display,
        width: shown.getBoundingClientRect().width,
    }));
    assert.deepEqual(region, { live: 'polite', display: 'block', width: 1 });
    // The frame around the title is not read out, only its words, a line at a time.
    const opening = await saidUpTo(page, 'ENTER YOUR NAME ?');
    assert.equal(opening.length, 4, opening.join(' | '));
    assert.deepEqual([opening[0], opening[1], opening[3]], ['PC-TOVEK 3.1', 'by', 'ENTER YOUR NAME ?']);
    assert.doesNotMatch(opening.join(''), /[\u2500-\u257f]/);
    await page.keyboard.type('Ann\n');
    const answered = await saidUpTo(page, 'Ann');
    assert.deepEqual(answered.slice(0, opening.length + 1), [...opening, 'Ann']);
});

test('by keyboard alone, Shift+Tab from the running screen reaches Stop; Enter stops', async () => {
    const { page } = await openPage(browser);
    await page.goto(`${server.address}/index.html?start=tour.tvk`);
    await saidUpTo(page, 'ENTER YOUR NAME ?');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen-typing');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'stop');
    await page.keyboard.press('Enter');
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 130, end.words);
    assert.equal(end.words, 'Stopped.');
});

// The different pictures the canvas shows, looked at every tenth of a blink period over two
// periods (four for a steady cursor) and, for a cursor that blinks, on until both its halves have
// been seen: a page slowed by a busy machine blinks late, never in a third way.
async function picturesOfBlinks(page, blinks) {
    const pictures = new Set();
    const began = Date.now();
    const looked = () => (Date.now() - began) / BLINK_PERIOD_MS;
    while (looked() < (blinks ? 2 : 4) || (blinks && pictures.size < 2 && looked() < 20)) {
        pictures.add(await page.$eval('#screen', (canvas) => canvas.toDataURL()));
        await new Promise((wait) => setTimeout(wait, BLINK_PERIOD_MS / 10));
    }
    return pictures;
}

for (const { motion, blinks } of [
    { motion: 'no-preference', blinks: true },
    { motion: 'reduce', blinks: false },
]) {
    test(`with prefers-reduced-motion: ${motion}, the cursor ${blinks ? 'blinks' : 'stays lit'}`, async () => {
        const { page } = await openPage(browser);
        await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: motion }]);
        await page.goto(`${server.address}/index.html?start=tour.tvk`);
        await saidUpTo(page, 'ENTER YOUR NAME ?');
        const pictures = await picturesOfBlinks(page, blinks);
        assert.equal(pictures.size, blinks ? 2 : 1);
    });
}

test('axe-core finds nothing serious on the opening page, a running lesson or its end', async () => {
    const { page, console } = await openPage(browser);
    await page.setBypassCSP(true); // for axe-core
    await page.goto(`${server.address}/index.html?start=tour.tvk`);
    await saidUpTo(page, 'ENTER YOUR NAME ?');
    assert.deepEqual(await seriousFindings(page), [], 'a running lesson');
    await page.keyboard.type(TO_PICTURE + TO_TEXT_SCREEN + TO_END);
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
    assert.deepEqual(await seriousFindings(page), [], "the lesson's end");
    // The opening page with the sheet the tour kept, and with its delete asking.
    await page.goto(`${server.address}/index.html`);
    await page.waitForSelector('#saved-sheets:not([hidden])');
    assert.deepEqual(await seriousFindings(page), [], 'the opening page');
    await page.click('.delete-sheet');
    await page.waitForSelector('#confirm-delete[open]');
    assert.deepEqual(await seriousFindings(page), [], 'the question before a delete');
});
