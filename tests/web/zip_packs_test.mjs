// Lesson packs named in the page's address: a zip of a lesson folder runs the start lesson it
// names, to the same last screen as natively, or offers its lesson programs when it names none
// (and a lesson's fault is reported beside the screen); a zip on another web server is
// refused; a lesson busy for thousands of millions of lines leaves the tab working, so that its
// Stop button ends the run as an interruption, as it does when clicked before the run begins.
// Opened from a disk, the page says that it needs a web server.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { fflate, launchBrowser, openPage, waitForRunEnd, waitForScreen } from './browser.mjs';
import { lessonFolder, runNative, WEB_DIR } from './native_run.mjs';
import { serveFolder } from './static_server.mjs';

const encode = (text) => new TextEncoder().encode(text);

// A lesson folder with another program to call in a sub-folder, named the DOS way in another
// case, and two more top-level programs, one with a fault.
const UNIT = new Map([
    ['START.TVK', encode('.cle\nStarted from the zip.\n.call parts\\second\nBack again.\n.sto\n')],
    ['parts/Second.tvk', encode('The second lesson, from the parts folder.\n.sto\n')],
    ['OTHER.TVK', encode('The wrong lesson.\n.sto\n')],
    ['FAULT.TVK', encode('A jump to nowhere.\n.got  nowhere\n')],
]);

// Some 90,000 million lines, three loops inside each other: only Stop ends it in a test's time.
const LOOP = new Map([
    [
        'LOOP.TVK',
        encode(
            [
                '.cle',
                'Counting.',
                '.inc (3),30000',
                ':outermost',
                '.inc (2),1000',
                ':outer',
                '.inc (1),1000',
                ':inner',
                '.dec (1),1',
                '.got (1) done',
                '.got  inner',
                ':done',
                '.dec (2),1',
                '.got (2) next',
                '.got  outer',
                ':next',
                '.dec (3),1',
                '.got (3) finish',
                '.got  outermost',
                ':finish',
                'Done counting.',
                '.sto',
                '',
            ].join('\n'),
        ),
    ],
]);

// A zip holding the folder `unit/` with the files in it, as a teacher would zip a folder.
function zipOfFolder(files) {
    const inFolder = [...files].map(([path, bytes]) => [`unit/${path}`, bytes]);
    return fflate.zipSync(Object.fromEntries(inFolder));
}

// Whether the page shows the element at all.
function shown(page, selector) {
    return page.$eval(selector, (element) => element.getClientRects().length > 0);
}

let browser;
let server;
let native;

before(async () => {
    const ended = runNative(lessonFolder({ files: UNIT }), 'START.TVK', 'Ann\n');
    assert.equal(ended.status, 0, ended.stderr);
    const inLoop = ['--max-steps=50'];
    const looping = runNative(lessonFolder({ files: LOOP }), 'LOOP.TVK', 'Ann\n', inLoop);
    assert.equal(looping.status, 4, looping.stderr);
    native = { ended, looping };
    server = await serveFolder(
        WEB_DIR,
        new Map([
            ['/lessons/unit.zip', zipOfFolder(UNIT)],
            ['/lessons/loop.zip', zipOfFolder(LOOP)],
            ['/native/ended.png', ended.screenshot],
            ['/native/looping.png', looping.screenshot],
        ]),
    );
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

test('a zip named in the address runs the start lesson it names', async () => {
    const { page, console } = await openPage(browser);
    await page.goto(`${server.address}/index.html?pack=lessons/unit.zip&start=start.tvk`);
    await page.keyboard.type('Ann\n');
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
    const screen = await waitForScreen(page, '/native/ended.png');
    assert.ok(screen.same, screen.why);
    assert.match(await page.title(), /start\.tvk/i);
    assert.equal(await shown(page, '#not-served'), false);
});

test('a zip on another web server is refused, and the page says why', async () => {
    const { page } = await openPage(browser);
    const elsewhere = server.address.replace('127.0.0.1', 'localhost');
    await page.goto(`${server.address}/index.html?pack=${elsewhere}/lessons/unit.zip`);
    await page.waitForSelector('#problem:not([hidden])');
    const words = await page.$eval('#problem', (problem) => problem.textContent);
    assert.match(words, /is on another web server: a lesson pack is fetched from the web server/);
    assert.equal(await shown(page, '#choose'), true);
});

test('opened from a disk, the page says it must be served by a web server', async () => {
    const { page } = await openPage(browser);
    await page.goto(pathToFileURL(join(WEB_DIR, 'index.html')).href);
    assert.equal(await shown(page, '#not-served'), true);
    const words = await page.$eval('#not-served', (element) => element.textContent);
    assert.match(words, /python3 -m http\.server -d build-web/);
});

test('without a start lesson the page offers those at the top of the folder', async () => {
    const { page } = await openPage(browser);
    await page.goto(`${server.address}/index.html?pack=lessons/unit.zip`);
    await page.waitForSelector('#program-list button');
    const offered = await page.$$eval('#program-list button', (buttons) =>
        buttons.map((button) => button.textContent),
    );
    assert.deepEqual(offered, ['FAULT.TVK', 'OTHER.TVK', 'START.TVK']);
    await page.click('#program-list li:first-child button');
    await page.keyboard.type('Ann\n');
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 1);
    assert.equal(end.words, 'The lesson ended with an error.');
    assert.match(end.diagnostics, /FAULT\.TVK, line 2: .*no label is named 'nowhere'/);
});

// Its only lesson program starts at once.
test('a busy lesson leaves the page working and its Stop button ends the run', async () => {
    const { page, console } = await openPage(browser);
    await page.goto(`${server.address}/index.html?pack=lessons/loop.zip`);
    await page.waitForSelector('body[data-run="running"]');
    await page.keyboard.type('Ann\n');
    const looping = await waitForScreen(page, '/native/looping.png');
    assert.ok(looping.same, `${looping.why}\n${console.join('\n')}`);
    // The browser still draws frames while the lesson loops.
    const frames = await page.evaluate(
        () =>
            new Promise((done) => {
                let count = 0;
                const frame = () => (++count === 5 ? done(count) : requestAnimationFrame(frame));
                requestAnimationFrame(frame);
            }),
    );
    assert.equal(frames, 5);
    assert.equal(await page.$eval('body', (body) => body.dataset.run), 'running');
    await page.click('#stop');
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 130, `${end.words} ${end.diagnostics}`);
    assert.equal(end.words, 'Stopped.');
    assert.equal(await page.$eval('#run-again', (button) => button.hidden), false);
});

// The interpreter's module is held back until Stop has been clicked: the click is not lost.
test('a Stop clicked before the run begins ends the run as it begins', async () => {
    const { page, console } = await openPage(browser);
    let release;
    const held = new Promise((resolve) => {
        release = resolve;
    });
    await page.setRequestInterception(true);
    page.on('request', (request) => {
        if (new URL(request.url()).pathname === '/tovek.wasm') {
            held.then(() => request.continue());
        } else {
            request.continue();
        }
    });
    const address = `${server.address}/index.html?pack=lessons/unit.zip&start=start.tvk`;
    await page.goto(address, { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('#stop:not([hidden])');
    await page.click('#stop');
    release();
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 130, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
    assert.equal(end.words, 'Stopped.');
});
