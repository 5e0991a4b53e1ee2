// The teacher's pages in Chromium against a real classroom server: signing in and making a
// class by the keyboard alone, a record posted meanwhile appearing in the class's table without
// a reload (the teacher's focus left where it was), and every page free of what axe-core finds
// wrong, at a desktop's width and at a tablet's.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { axeFindings, launchBrowser, openPage } from './browser.mjs';
import { ClassroomServer } from './classroom_server.mjs';

const PASSWORD = 'correct horse';
const VIEWPORTS = [
    { width: 1400, height: 900 },
    { width: 768, height: 1024, isMobile: true, hasTouch: true },
];

// A record as ".mark" writes it, counter 3 at 12.
function record(name) {
    const cells = (values) => values.map((value) => String(value).padStart(5) + '   ').join('');
    const numbers = [...'0123456789'].map((digit) => `  ${digit}     `).join('');
    return [
        ' ',
        ' ',
        `NAME.....${name}`,
        'DATE.....01-02-2027',
        'TIME ON..10:15:00',
        'TIME OFF.10:20:00',
        ' ',
        numbers + '_____   '.repeat(10) + cells([0, 0, 0, 12, 0, 0, 0, 0, 0, 0]),
        '',
    ].join('\r\n');
}

let server;
let browser;

before(async () => {
    server = new ClassroomServer();
    mkdirSync(join(server.lessons, 'algebra'));
    writeFileSync(join(server.lessons, 'algebra', 'intro.tvk'), 'Hello\r\n.mar\r\n');
    server.addTeacher('ann', PASSWORD);
    await server.start();
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.stop();
});

async function postRecord(code, id, name) {
    const answer = await fetch(`${server.address}/api/v1/classes/${code}/records`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({
            id,
            pack: 'algebra',
            sheet: 'RECORDS\\SHEET.TXT',
            record: Buffer.from(record(name), 'latin1').toString('base64'),
            lesson: 'intro.tvk',
        }),
    });
    assert.equal(answer.status, 201, await answer.text());
}

// Tab until the element of that id has the focus.
async function tabTo(page, id) {
    for (let presses = 0; presses < 40; presses += 1) {
        if (await page.evaluate((wanted) => document.activeElement?.id === wanted, id)) {
            return;
        }
        await page.keyboard.press('Tab');
    }
    assert.fail(`Tab never reached #${id}`);
}

async function checkEveryViewport(page, what) {
    for (const viewport of VIEWPORTS) {
        await page.setViewport(viewport);
        await page.reload({ waitUntil: 'load' });
        assert.deepEqual(await axeFindings(page), [], `${what} at ${viewport.width} px`);
        // Only the records table scrolls sideways, within its region; never the page.
        const wide = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(wide <= viewport.width, `${what} is ${wide} px wide at ${viewport.width} px`);
    }
    await page.setViewport(VIEWPORTS[0]);
}

test('a teacher signs in and makes a class by the keyboard, and sees records come in', async () => {
    const { page, console } = await openPage(browser);
    try {
        // axe-core is put into the page by the test, which the server's policy would refuse.
        await page.setBypassCSP(true);
        await page.goto(`${server.address}/teacher/`);
        await checkEveryViewport(page, 'the sign-in page');

        await tabTo(page, 'name');
        await page.keyboard.type('ann');
        await page.keyboard.press('Tab');
        await page.keyboard.type(PASSWORD);
        await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
        assert.match(await page.title(), /Your classes/);

        await tabTo(page, 'new-class-name');
        await page.keyboard.type('Room 6B');
        await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
        assert.equal(await page.title(), 'Room 6B');
        const code = page.url().match(/\/teacher\/classes\/([2-9A-Z]{8})$/)[1];
        assert.match(await page.$eval('#class-link', (link) => link.textContent), new RegExp(code));

        await postRecord(code, 'teacher-pages-record-01', 'Ann');
        await checkEveryViewport(page, 'the class page');
        await page.goto(`${server.address}/teacher/`);
        await checkEveryViewport(page, 'the classes page');
        await page.goto(`${server.address}/teacher/classes/${code}/qr`);
        await checkEveryViewport(page, 'the large QR code');
        await page.goto(
            `${server.address}/teacher/classes/${code}/delete-record?id=teacher-pages-record-01`,
        );
        await checkEveryViewport(page, 'the question before a delete');

        // The live update: no reload (the mark stays), the focus where the teacher left it.
        await page.goto(`${server.address}/teacher/classes/${code}`);
        await page.evaluate(() => {
            globalThis.notReloaded = true;
        });
        await tabTo(page, 'filter-student');
        await postRecord(code, 'teacher-pages-record-02', 'Bea');
        await page.waitForFunction(
            () => document.querySelectorAll('#records-rows tr[data-id]').length === 2,
            { timeout: 20_000 },
        );
        const seen = await page.evaluate(() => ({
            names: [...document.querySelectorAll('#records-rows tr[data-id] th')].map(
                (cell) => cell.textContent,
            ),
            news: document.getElementById('records-news').textContent,
            focused: document.activeElement.id,
            notReloaded: globalThis.notReloaded,
        }));
        assert.deepEqual(seen, {
            names: ['Ann', 'Bea'],
            news: '1 new record',
            focused: 'filter-student',
            notReloaded: true,
        });
    } catch (failure) {
        failure.message += `\nthe page said: ${console.join('\n')}\nthe server: ${server.errors}`;
        throw failure;
    }
});
