// A busy lesson on the page: its lines run for long without a key to wait for, and it gives the
// tab back to the browser between them, to be resumed where it was: a loop that ends ends as
// natively, and one that never does is stopped by the Stop button, which the page can only take
// while the lesson has given it the tab.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { fflate, launchBrowser, openPage, waitForRunEnd } from './browser.mjs';
import { counterLoop, WEB_DIR } from './native_run.mjs';
import { serveFolder } from './static_server.mjs';

// A hundred and twenty million lines, about a fifth of a second in the page: many times longer
// than it keeps the tab. Its inner loop jumps back through a second jump, so that its lines go
// one by one, not as a counted loop, which runs several times faster.
const COUNTING = counterLoop(30000, ['Counted.']).replace(
    '.got  inner',
    '.got  hop\n:hop\n.got  inner',
);
const ENDLESS = ':again\n.got  again\n';

let browser;
let server;

before(async () => {
    const zip = fflate.zipSync({
        'COUNTING.TVK': fflate.strToU8(COUNTING),
        'ENDLESS.TVK': fflate.strToU8(ENDLESS),
    });
    server = await serveFolder(
        WEB_DIR,
        new Map([['/lessons/busy.zip', Buffer.from(zip)]]),
    );
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

async function runBusy(lesson, whileRunning) {
    const { page, console } = await openPage(browser);
    await page.goto(`${server.address}/index.html?pack=lessons/busy.zip&start=${lesson}`);
    await page.keyboard.type('Ann\n');
    await page.waitForSelector('body[data-run-began]');
    await whileRunning(page);
    return { end: await waitForRunEnd(page), console };
}

test('a busy lesson gives the tab back and goes on, to its end or to a stop', async () => {
    const counted = await runBusy('COUNTING.TVK', async () => {});
    const countedSaid = `${counted.end.diagnostics}\n${counted.console.join('\n')}`;
    assert.equal(counted.end.status, 0, countedSaid);
    assert.equal(counted.end.words, 'The lesson ended.');

    const stopped = await runBusy('ENDLESS.TVK', async (page) => {
        await new Promise((done) => setTimeout(done, 300));
        await page.click('#stop');
    });
    const stoppedSaid = `${stopped.end.diagnostics}\n${stopped.console.join('\n')}`;
    assert.equal(stopped.end.status, 130, stoppedSaid);
    assert.equal(stopped.end.words, 'Stopped.');
});
