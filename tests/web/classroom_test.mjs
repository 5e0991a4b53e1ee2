// The page opened from a class link, against a real classroom server: each record a lesson
// marks reaches the class exactly once, in the order marked, so that the sheet the server
// exports is the one the lesson would have written in a shared folder; a record marked while
// the server is down waits in the browser and goes once it is back; a record the server refuses
// is shown, downloadable, and never sent again. The sheets a browser kept before the outbox came
// survive the database's upgrade.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { download, fflate, launchBrowser, openPage, waitForRunEnd } from './browser.mjs';
import { ClassroomServer } from './classroom_server.mjs';
import { lessonFolder, runNative, TOP } from './native_run.mjs';

// The tour's keys (see tour_test.mjs) for a student of this name: up to the record, and on.
const beforeRecord = (name) => `${name}\n\n\n${name}\n`;
const TO_END = 'green\n6\nmars\nyes\nN\nx';
const RECORD_SHEET = 'examples/tour-record.txt';
// The tour as a teacher zips its folder. (A pack folder holding the tour in its examples
// folder is zipped by the server under the pack's name, one folder deeper than the server's
// own lesson list sees it, so its start link finds no lesson.)
const PACK = 'tour.zip';

function withoutTimes(sheet) {
    return sheet.toString('latin1').replace(/^(DATE|TIME ON|TIME OFF)\.+.*$/gm, '$1 (when)');
}

function recordsIn(sheet) {
    return withoutTimes(sheet).match(/^NAME\.+.*$/gm) ?? [];
}

// The sheet the tour writes when these students take it in turn in one shared folder.
function nativeSheet(names) {
    const folder = lessonFolder({ copyOf: join(TOP, 'examples') });
    rmSync(join(folder, RECORD_SHEET), { force: true });
    for (const name of names) {
        const run = runNative(folder, 'examples/tour.tvk', beforeRecord(name) + TO_END);
        assert.equal(run.status, 0, run.stderr);
    }
    return readFileSync(join(folder, RECORD_SHEET));
}

function putTourPack(lessons) {
    const names = ['tour.tvk', 'tour-part.tvk', 'tour.scr', 'tour-notes.txt'];
    const file = (name) => [`examples/${name}`, readFileSync(join(TOP, 'examples', name))];
    writeFileSync(join(lessons, PACK), fflate.zipSync(Object.fromEntries(names.map(file))));
}

let browser;
let server;

// The class's sheet as the server exports it, or null when it holds none.
function exportedSheet(code) {
    const sheet = join(server.exportSheets(), code, PACK, RECORD_SHEET);
    return existsSync(sheet) ? readFileSync(sheet) : null;
}

// A student in a browser of their own, at the tour's start link of the class, the lesson
// running.
async function student(code) {
    const opened = await openPage(browser);
    await opened.page.goto(`${server.address}/c/${code}?pack=${PACK}&start=tour.tvk`);
    await opened.page.waitForSelector('body[data-run="running"]');
    return opened;
}

async function finishTour({ page, console }, keys) {
    await page.keyboard.type(keys);
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
}

// The records' line once it says `state` (sent, waiting or refused) in words holding `words`.
async function recordsState(page, state, words = '') {
    const shown = await page.waitForFunction(
        (wanted, holding) => {
            const status = document.getElementById('records-status');
            const { records, waiting, refused } = status.dataset;
            return (
                records === wanted &&
                status.textContent.includes(holding) && {
                    words: status.textContent,
                    shown: !status.closest('section').hidden,
                    waiting: Number(waiting),
                    refused: Number(refused),
                }
            );
        },
        {},
        state,
        words,
    );
    return shown.jsonValue();
}

before(async () => {
    server = new ClassroomServer();
    server.addTeacher('teacher', 'a long enough password');
    putTourPack(server.lessons);
    await server.start();
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.stop();
});

test('two students take the tour from the class link: the class sheet is the shared one', async () => {
    const code = server.addClass('Two students', 'teacher');
    const ann = await openPage(browser);
    await ann.page.goto(`${server.address}/c/${code}`);
    await Promise.all([ann.page.waitForNavigation(), ann.page.click('a[href$="start=tour.tvk"]')]);
    await ann.page.waitForSelector('body[data-run="running"]');
    await finishTour(ann, beforeRecord('Ann') + TO_END);
    assert.equal((await recordsState(ann.page, 'sent')).words, 'Records: all sent.');

    const bob = await student(code);
    await finishTour(bob, beforeRecord('Bob') + TO_END);
    const sent = await recordsState(bob.page, 'sent');
    assert.deepEqual(sent, { words: 'Records: all sent.', shown: true, waiting: 0, refused: 0 });

    const exported = exportedSheet(code);
    assert.ok(exported, 'the class has no tour sheet');
    assert.equal(withoutTimes(exported), withoutTimes(nativeSheet(['Ann', 'Bob'])));
});

test('a record marked while the server is down waits, and arrives once it is back', async () => {
    const code = server.addClass('Server down', 'teacher');
    const ann = await student(code);
    await ann.page.keyboard.type(beforeRecord('Ann'));
    await server.stop('SIGKILL');
    try {
        await finishTour(ann, TO_END);
        const waiting = await recordsState(ann.page, 'waiting', 'the server is not answering');
        assert.match(waiting.words, /^Records: 1 waiting to be sent \(the server is not answering/);
    } finally {
        await server.start();
    }
    await ann.page.reload();
    await recordsState(ann.page, 'sent');
    assert.deepEqual(recordsIn(exportedSheet(code)), ['NAME.....Ann']);
    // Nothing is left to go again: a further load sends no second copy.
    await ann.page.reload();
    await recordsState(ann.page, 'sent');
    assert.deepEqual(recordsIn(exportedSheet(code)), ['NAME.....Ann']);
});

test('a record the server refuses is shown, downloadable, and never sent again', async () => {
    const code = server.addClass('Pack gone', 'teacher');
    const ann = await student(code);
    rmSync(join(server.lessons, PACK));
    try {
        await finishTour(ann, beforeRecord('Ann') + TO_END);
        const refused = await recordsState(ann.page, 'refused');
        assert.equal(refused.words, 'Records: 1 refused by the server, kept here:');
        assert.equal(refused.refused, 1);
        const reason = await ann.page.$eval('#refused-records', (list) => list.textContent);
        assert.match(reason, /no such pack/);
        const record = await download(ann.page, ann.downloads, '#refused-records button');
        const sheet = await download(ann.page, ann.downloads, '#written-list button');
        assert.equal(record.name, 'tour-record.txt');
        assert.deepEqual(record.bytes, sheet.bytes);
    } finally {
        putTourPack(server.lessons);
    }
    // With the pack back, a reload still keeps the record to itself.
    await ann.page.reload();
    assert.equal((await recordsState(ann.page, 'refused')).refused, 1);
    await ann.page.waitForSelector('body[data-run="running"]');
    assert.equal(exportedSheet(code), null);
});

// A browser that kept sheets before the page had an outbox keeps them when the page opens it.
test('the sheets a browser kept before the outbox are still offered', async () => {
    const { page } = await openPage(browser);
    await page.goto(`${server.address}/healthz`);
    await page.evaluate(
        () =>
            new Promise((resolve, reject) => {
                const request = indexedDB.open('tovek', 1);
                request.onupgradeneeded = () => {
                    const files = request.result.createObjectStore('written-files');
                    const sheet = new TextEncoder().encode(' \r\nNAME.....Old\r\n');
                    files.put({ 'examples/tour-record.txt': sheet }, 'tour');
                };
                request.onsuccess = () => resolve(request.result.close());
                request.onerror = () => reject(request.error);
            }),
    );
    await page.goto(`${server.address}/?start=tour.tvk`);
    const offered = await page.waitForSelector('#written-list li');
    assert.match(await offered.evaluate((item) => item.textContent), /tour-record\.txt/);
    const records = await page.$eval('#records', (section) => section.hidden);
    assert.equal(records, true, 'a page for no class, with no records, shows the records line');
});
