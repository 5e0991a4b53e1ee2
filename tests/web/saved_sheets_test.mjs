// The record sheets kept in the browser, on the opening page after a reload: listed by pack,
// downloaded byte for byte under their DOS names, and deleted by the keyboard after a question,
// with the records of the sheet still waiting for the class's server kept and sent after all,
// and counted for the sheet of their folder only.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { download, launchBrowser, openPage, waitForRunEnd } from './browser.mjs';
import { answerRecords, ClassroomServer, tourPackFolder } from './classroom_server.mjs';
import { RECORD_SHEET, TO_END, TO_PICTURE, TO_TEXT_SCREEN } from './tour_keys.mjs';

const PACK = 'tour';
const START = 'examples/tour.tvk';

let browser;
let server;

before(async () => {
    server = new ClassroomServer();
    server.addTeacher('teacher', 'a long enough password');
    tourPackFolder(server.lessons, PACK);
    await server.start();
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.stop();
});

// What the browser holds in a store of the page's database.
function storeContents(page, name) {
    return page.evaluate(
        (storeName) =>
            new Promise((resolve, reject) => {
                const opening = indexedDB.open('tovek');
                opening.onsuccess = () => {
                    const db = opening.result;
                    const reading = db.transaction(storeName).objectStore(storeName).getAll();
                    reading.onsuccess = () => resolve(reading.result);
                    reading.onerror = () => reject(reading.error);
                    db.close();
                };
                opening.onerror = () => reject(opening.error);
            }),
        name,
    );
}

test('a class sheet kept here is listed after a reload, downloads, and its delete keeps the waiting record', async () => {
    const { page, downloads, console } = await openPage(browser);
    await page.goto(`${server.address}/`);
    await page.waitForSelector('#choose:not([hidden])');
    assert.equal(await page.$eval('#saved-sheets', (section) => section.hidden), true);

    // The class's server cannot store the record: it waits in the outbox.
    const code = server.addClass('Sheets kept', 'teacher');
    const stopAnswering = await answerRecords(page, () => ({ status: 503 }));
    await page.goto(`${server.address}/c/${code}?pack=${PACK}&start=${encodeURIComponent(START)}`);
    await page.waitForSelector('body[data-run="running"]');
    await page.keyboard.type(TO_PICTURE + TO_TEXT_SCREEN + TO_END);
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
    await page.waitForSelector('#records-status[data-records="waiting"]');
    const written = await download(page, downloads, '#written-list button');

    // Leaving with a record waiting asks first; the student leaves.
    page.on('dialog', (dialog) => dialog.accept());
    await page.goto(`${server.address}/`);
    const item = await page.waitForSelector('#saved-sheets:not([hidden]) li');
    const group = await page.$eval('.saved-pack h3', (heading) => heading.textContent);
    assert.equal(group, `${PACK} (from /c/${code}/packs/${PACK})`);
    assert.match(await item.evaluate((shown) => shown.textContent), /^examples\/tour-record\.txt/);
    const saved = await download(page, downloads, '.download-sheet');
    assert.equal(saved.name, 'tour-record.txt');
    assert.deepEqual(saved.bytes, written.bytes);

    // Asked first: Escape keeps the sheet; Delete, reached by Tab, deletes it.
    await page.focus('.delete-sheet');
    await page.keyboard.press('Enter');
    const question = await page.waitForSelector('#confirm-delete[open]');
    const asked = await question.evaluate((dialog) => dialog.textContent);
    assert.match(asked, /1 record still waiting to be sent to the class is not deleted/);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#confirm-delete:not([open])');
    assert.ok(await page.$('.delete-sheet'), 'Escape deleted the sheet');
    await page.focus('.delete-sheet');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#confirm-delete[open]');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#saved-sheets[hidden]');
    const said = await page.$eval('#saved-sheets-said', (status) => status.textContent);
    assert.match(said, /is deleted from this browser\. Its 1 record still waiting .* not deleted/);

    assert.deepEqual(await storeContents(page, 'written-files'), []);
    const waiting = await storeContents(page, 'outbox');
    assert.deepEqual(
        waiting.map(({ sheet, state }) => [sheet, state]),
        [['examples\\tour-record.txt', 'waiting']],
    );
    // Once the server takes records again, the one kept arrives.
    await stopAnswering();
    await page.waitForSelector('#records-status[data-records="sent"]', { timeout: 20_000 });
    const exported = readFileSync(join(server.exportSheets(), code, PACK, RECORD_SHEET));
    assert.match(exported.toString('latin1'), /^NAME\.+Ann\r?$/m);
});

// Runs in the page: the sheets and the waiting records put in the browser's database as runs of
// the pack would have left them.
function keepInBrowser(packKey, sheets, records) {
    return new Promise((resolve, reject) => {
        const opening = indexedDB.open('tovek');
        opening.onsuccess = () => {
            const db = opening.result;
            const putting = db.transaction(['written-files', 'outbox'], 'readwrite');
            const files = Object.fromEntries(sheets.map((path) => [path, new Uint8Array([65])]));
            putting.objectStore('written-files').put(files, packKey);
            for (const record of records) {
                putting.objectStore('outbox').add(record);
            }
            putting.oncomplete = () => resolve(db.close());
            putting.onerror = () => reject(putting.error);
        };
        opening.onerror = () => reject(opening.error);
    });
}

test('two sheets of one name in two folders count only their own waiting records', async () => {
    const { page } = await openPage(browser);
    await answerRecords(page, () => ({ status: 503 }));
    await page.goto(`${server.address}/`);
    await page.waitForSelector('#choose:not([hidden])');
    const code = 'CLASS1';
    const record = (sheet, at) => ({
        id: `record-${at}`,
        code,
        pack: PACK,
        sheet,
        record: 'QQ==',
        lesson: 'A.TVK',
        state: 'waiting',
        made: new Date().toISOString(),
    });
    // The second names its sheet with the folder the pack came in, which leads back into it.
    const records = ['a\\SHEET.TXT', 'tour\\B\\sheet.txt'].map(record);
    const sheets = ['a/SHEET.TXT', 'b/SHEET.TXT'];
    await page.evaluate(keepInBrowser, `address:/c/${code}/packs/${PACK}`, sheets, records);
    await page.reload();
    await page.waitForSelector('#saved-sheets:not([hidden])');
    for (const path of sheets) {
        await page.click(`.delete-sheet[aria-label^="Delete ${path} "]`);
        const question = await page.waitForSelector('#confirm-delete[open]');
        const asked = await question.evaluate((dialog) => dialog.textContent);
        assert.match(asked, /Its 1 record still waiting/, path);
        await page.keyboard.press('Escape');
        await page.waitForSelector('#confirm-delete:not([open])');
    }
});
