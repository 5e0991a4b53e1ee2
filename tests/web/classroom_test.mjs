// The page opened from a class link, against a real classroom server: a teacher makes a class
// on her pages; each record a lesson marks reaches the class exactly once, in the order marked,
// so that the sheet the teacher downloads, and the one the server exports, is the one the lesson
// would have written in a shared folder; a student's browser opens no teacher page; a record marked while
// the server is down waits in the browser and goes once it is back; a record the server refuses
// is shown, downloadable, and never sent again; an answer that is not the server storing it (a
// portal, a redirect, a proxy) leaves it waiting, and a sheet left waiting holds back no other.
// The sheets a browser kept before the outbox came survive the database's upgrade, and a tab
// still open from before delays the records without losing them.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { download, launchBrowser, openPage, waitForRunEnd } from './browser.mjs';
import { answerRecords, ClassroomServer, tourPackFolder } from './classroom_server.mjs';
import { lessonFolder, runNative, TOP } from './native_run.mjs';
import { RECORD_SHEET, TO_END, withoutTimes } from './tour_keys.mjs';

// The tour's keys for a student of this name up to the record; TO_END takes it on.
const beforeRecord = (name) => `${name}\n\n\n${name}\n`;
// The tour's folder in a pack folder of the server, as a teacher copies it there.
const PACK = 'tour';
const START = 'examples/tour.tvk';
const PASSWORD = 'a long enough password';

function recordsIn(sheet) {
    return withoutTimes(sheet).match(/^NAME\.+.*$/gm) ?? [];
}

// The sheet the tour writes when these students take it in turn in one shared folder.
function nativeSheet(names) {
    const folder = lessonFolder({ copyOf: join(TOP, 'examples') });
    rmSync(join(folder, RECORD_SHEET), { force: true });
    for (const name of names) {
        const run = runNative(folder, START, beforeRecord(name) + TO_END);
        assert.equal(run.status, 0, run.stderr);
    }
    return readFileSync(join(folder, RECORD_SHEET));
}

let browser;
let server;

// The class's sheet as the server exports it, or null when it holds none.
function exportedSheet(code) {
    const sheet = join(server.exportSheets(), code, PACK, RECORD_SHEET);
    return existsSync(sheet) ? readFileSync(sheet) : null;
}

// A student in a browser of their own (or in the page given), at the tour's start link of the
// class, the lesson running.
async function student(code, opened = null) {
    opened ??= await openPage(browser);
    const start = encodeURIComponent(START);
    await opened.page.goto(`${server.address}/c/${code}?pack=${PACK}&start=${start}`);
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
    server.addTeacher('teacher', PASSWORD);
    tourPackFolder(server.lessons, PACK);
    await server.start();
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.stop();
});

// The teacher's own browser: signed in, her new class made on her page; its code.
async function teacherMakesClass(teacher, name) {
    await teacher.page.goto(`${server.address}/teacher/`);
    await teacher.page.type('#name', 'teacher');
    await teacher.page.type('#password', PASSWORD);
    await Promise.all([teacher.page.waitForNavigation(), teacher.page.keyboard.press('Enter')]);
    await teacher.page.type('#new-class-name', name);
    await Promise.all([teacher.page.waitForNavigation(), teacher.page.keyboard.press('Enter')]);
    const link = await teacher.page.$eval('#class-link', (shown) => shown.textContent);
    return link.split('/c/').pop();
}

// The students' names in the teacher's table once it has `count` rows, as it updates itself.
async function namesInTable(page, count) {
    const rows = await page.waitForFunction(
        (wanted) => {
            const names = [...document.querySelectorAll('#records-rows tr th')];
            return names.length === wanted && names.map((name) => name.textContent);
        },
        { timeout: 20_000 },
        count,
    );
    return rows.jsonValue();
}

test('a teacher makes a class, two students take the tour: the sheet is the shared one', async () => {
    const teacher = await openPage(browser);
    const code = await teacherMakesClass(teacher, '6B');
    assert.match(code, /^[A-Z0-9]{8}$/);

    const ann = await openPage(browser);
    await ann.page.goto(`${server.address}/c/${code}`);
    const startLink = await ann.page.waitForFunction(
        (program) => [...document.querySelectorAll('a')].find((a) => a.textContent === program),
        {},
        START,
    );
    await Promise.all([ann.page.waitForNavigation(), startLink.click()]);
    await ann.page.waitForSelector('body[data-run="running"]');
    await finishTour(ann, beforeRecord('Ann') + TO_END);
    assert.equal((await recordsState(ann.page, 'sent')).words, 'Records: all sent.');

    const bob = await student(code);
    await finishTour(bob, beforeRecord('Bob') + TO_END);
    const sent = await recordsState(bob.page, 'sent');
    assert.deepEqual(sent, { words: 'Records: all sent.', shown: true, waiting: 0, refused: 0 });
    // Another lesson is chosen among the class's, not the page's own.
    await Promise.all([bob.page.waitForNavigation(), bob.page.click('#other-lesson')]);
    assert.equal(new URL(bob.page.url()).pathname, `/c/${code}`);

    assert.deepEqual(await namesInTable(teacher.page, 2), ['Ann', 'Bob']);
    await teacher.page.reload(); // the list of sheets is the page's own, not updated live
    const downloaded = await download(teacher.page, teacher.downloads, '#sheets-list a.button');
    assert.equal(downloaded.name, 'tour-record.txt');
    assert.equal(withoutTimes(downloaded.bytes), withoutTimes(nativeSheet(['Ann', 'Bob'])));
    assert.deepEqual(downloaded.bytes, exportedSheet(code));

    // The class's pages are the teacher's: a student's browser is asked to sign in, and shown
    // nothing of the class.
    const peek = await ann.page.goto(`${server.address}/teacher/classes/${code}`);
    assert.equal(peek.status(), 403);
    const shown = await ann.page.evaluate(() => document.body.textContent);
    assert.doesNotMatch(shown, /Ann|Bob|tour-record/);
    assert.ok(await ann.page.$('#password'), 'the sign-in form is not shown');
});

// Bounded: a tab that closes without asking would leave the wait for the question unanswered.
const ASKING = { timeout: 60_000 };

test('a record marked with the server down waits, and goes once it is back', ASKING, async () => {
    const code = server.addClass('Server down', 'teacher');
    const ann = await student(code);
    await ann.page.keyboard.type(beforeRecord('Ann'));
    await server.stop('SIGKILL');
    try {
        await finishTour(ann, TO_END);
        const waiting = await recordsState(ann.page, 'waiting', 'the server is not answering');
        assert.match(waiting.words, /^Records: 1 waiting to be sent \(the server is not answering/);
        // Closing the tab now asks first; asked again later, it goes.
        const asked = new Promise((resolve) =>
            ann.page.once('dialog', async (dialog) => {
                await dialog.dismiss();
                resolve(dialog.type());
            }),
        );
        await ann.page.evaluate(() => location.reload());
        assert.equal(await asked, 'beforeunload');
        ann.page.on('dialog', (dialog) => dialog.accept());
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
    rmSync(join(server.lessons, PACK), { recursive: true });
    try {
        await finishTour(ann, beforeRecord('Ann') + TO_END);
        const refused = await recordsState(ann.page, 'refused');
        assert.equal(refused.words, 'Records: 1 refused by the server, kept here:');
        assert.equal(refused.refused, 1);
        const reason = await ann.page.$eval('#refused-records', (list) => list.textContent);
        assert.match(reason, /no such pack/);
        const button = await ann.page.$('#refused-records button');
        const named = await ann.page.accessibility.snapshot({ root: button });
        assert.equal(named.name, 'Download record of examples\\tour-record.txt'); // as marked
        const record = await download(ann.page, ann.downloads, '#refused-records button');
        const sheet = await download(ann.page, ann.downloads, '#written-list button');
        assert.equal(record.name, 'tour-record.txt');
        assert.deepEqual(record.bytes, sheet.bytes);
    } finally {
        tourPackFolder(server.lessons, PACK);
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

// Answers that are not the server storing the record, from something between the page and the
// server, or from a server that cannot take it now: the record waits, and once the way is clear
// it arrives, once.
const NOT_STORED = [
    {
        what: 'a portal answering 200 with its sign-in page',
        answer: { status: 200, contentType: 'text/html', body: '<p>Sign in to the Wi-Fi</p>' },
        words: 'something other than the server answered',
    },
    {
        what: 'a redirect to a page answering 200',
        answer: { status: 302, headers: { Location: '/healthz' } },
        words: 'something other than the server answered',
    },
    {
        what: 'a 201 storing another record',
        answer: {
            status: 201,
            contentType: 'application/json',
            body: JSON.stringify({ stored: 'x'.repeat(22) }),
        },
        words: 'something other than the server answered',
    },
    {
        what: "a proxy's 502 for a server that is down",
        answer: { status: 502, body: 'Bad Gateway' },
        words: 'the server is not answering',
    },
    {
        what: 'a proxy asking to sign in',
        answer: { status: 401, body: 'Unauthorized' },
        words: 'the server answered 401',
    },
];

for (const { what, answer, words } of NOT_STORED) {
    test(`a record answered by ${what} waits, then arrives once`, async () => {
        const code = server.addClass(`Answered by ${what}`, 'teacher');
        const ann = await student(code);
        const stop = await answerRecords(ann.page, () => answer);
        await finishTour(ann, beforeRecord('Ann') + TO_END);
        const waiting = await recordsState(ann.page, 'waiting', words);
        assert.equal(waiting.words, `Records: 1 waiting to be sent (${words}; trying again).`);
        await stop();
        await recordsState(ann.page, 'sent');
        assert.deepEqual(recordsIn(exportedSheet(code)), ['NAME.....Ann']);
    });
}

test("a sheet whose record must wait holds back no other sheet's", async () => {
    const code = server.addClass('One sheet stuck', 'teacher');
    const ann = await student(code);
    const stuck = 'examples/other-sheet.txt';
    await ann.page.evaluate(
        (record) =>
            new Promise((resolve, reject) => {
                const request = indexedDB.open('tovek');
                request.onsuccess = () => {
                    const adding = request.result.transaction('outbox', 'readwrite');
                    adding.objectStore('outbox').add(record);
                    adding.oncomplete = () => resolve(request.result.close());
                    adding.onerror = () => reject(adding.error);
                };
                request.onerror = () => reject(request.error);
            }),
        { id: 'y'.repeat(22), code, pack: PACK, sheet: stuck, record: 'IA0K', state: 'waiting' },
    );
    await answerRecords(ann.page, (posted) => posted.sheet === stuck && { status: 504 });
    await finishTour(ann, beforeRecord('Ann') + TO_END);
    await recordsState(ann.page, 'waiting', '1 waiting to be sent (the server is not answering');
    assert.deepEqual(recordsIn(exportedSheet(code)), ['NAME.....Ann']);
});

// A tab still open on the page from before the outbox keeps the database from opening: the
// page says so, the run ends all the same, and its record is kept and sent once that tab closes.
test('a tab open on the page from before holds the record until it is closed', async () => {
    const code = server.addClass('Old tab open', 'teacher');
    const opened = await openPage(browser);
    const oldTab = await opened.context.newPage();
    await oldTab.goto(`${server.address}/healthz`);
    await oldTab.evaluate(
        () =>
            new Promise((resolve, reject) => {
                const request = indexedDB.open('tovek', 1);
                request.onupgradeneeded = () => request.result.createObjectStore('written-files');
                request.onsuccess = () => resolve();
                request.onerror = () => reject(request.error);
            }),
    );
    const ann = await student(code, opened);
    const problem = await ann.page.waitForSelector('#problem:not([hidden])');
    assert.match(await problem.evaluate((shown) => shown.textContent), /Another tab of this page/);
    await finishTour(ann, beforeRecord('Ann') + TO_END);
    assert.equal(exportedSheet(code), null);
    await oldTab.close();
    await recordsState(ann.page, 'sent');
    assert.deepEqual(recordsIn(exportedSheet(code)), ['NAME.....Ann']);
    assert.equal(await problem.evaluate((shown) => shown.hidden), true);
});
