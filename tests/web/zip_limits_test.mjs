// Zips past the page's limits, unpacked by the page only as far as a limit: one entry that
// inflates past 64 MiB (a bomb of zeros), more than 10,000 entries, headers that say an entry is
// small while its data inflates large, and files past 256 MiB in all. Each is refused, saying
// which limit it broke, without the tab's memory ever holding what the bomb would unpack to; a
// pack of 10,000 entries still runs. The page's Content-Security-Policy runs the page and its
// wasm, and stops a script put into the page.
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';

import { fflate, launchBrowser, openPage, waitForRunEnd } from './browser.mjs';
import { WEB_DIR } from './native_run.mjs';
import { serveFolder } from './static_server.mjs';

const MiB = 2 ** 20;
const encode = (text) => new TextEncoder().encode(text);
const START = encode('.cle\nStarted from the zip.\n.sto\n');

// A zip of one entry of `size` zeros at level 9, deflated a piece at a time (a megabyte of
// memory for a bomb of a gigabyte).
function zerosZip(name, size) {
    const parts = [];
    const zip = new fflate.Zip((fault, chunk) => {
        if (fault) {
            throw fault;
        }
        parts.push(chunk);
    });
    const entry = new fflate.ZipDeflate(name, { level: 9 });
    zip.add(entry);
    const zeros = new Uint8Array(MiB);
    for (let done = 0; done < size; done += MiB) {
        entry.push(zeros.subarray(0, Math.min(MiB, size - done)), done + MiB >= size);
    }
    zip.end();
    return Buffer.concat(parts);
}

// A zip whose headers (the entry's and the directory's) say each entry unpacks to 100 bytes.
function lyingZip(files) {
    const zip = Buffer.from(fflate.zipSync(files, { level: 9 }));
    for (let at = 0; at + 4 <= zip.length; ++at) {
        const signature = zip.readUInt32LE(at);
        if (signature === 0x04034b50) {
            zip.writeUInt32LE(100, at + 22);
        } else if (signature === 0x02014b50) {
            zip.writeUInt32LE(100, at + 24);
        }
    }
    return zip;
}

function manyEntries(count) {
    const files = { 'START.TVK': START };
    for (let i = 1; i < count; ++i) {
        files[`parts/F${i}.TXT`] = new Uint8Array(0);
    }
    return fflate.zipSync(files, { level: 0 });
}

const sixtyMiB = new Uint8Array(60 * MiB);
const PACKS = new Map([
    ['/lessons/bomb.zip', zerosZip('BOMB.TVK', 1024 * MiB)],
    ['/lessons/many.zip', manyEntries(10_001)],
    ['/lessons/most.zip', manyEntries(10_000)],
    ['/lessons/lying.zip', lyingZip({ 'START.TVK': START, 'BIG.TXT': new Uint8Array(65 * MiB) })],
    [
        '/lessons/large.zip',
        fflate.zipSync(
            Object.fromEntries([1, 2, 3, 4, 5].map((i) => [`F${i}.TXT`, sixtyMiB])),
            { level: 9 },
        ),
    ],
    ['/lessons/small.zip', fflate.zipSync({ 'START.TVK': START })],
]);

// The most memory any of the browser's processes has held at once, in bytes.
async function peakMemoryOfBrowser(browser) {
    const parents = new Map();
    for (const pid of (await readdir('/proc')).filter((name) => /^\d+$/.test(name))) {
        try {
            const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
            parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
        } catch {
            // the process has ended
        }
    }
    const isOfBrowser = (pid) => {
        for (let at = pid; at > 1; at = parents.get(at) ?? 0) {
            if (at === browser.process().pid) {
                return true;
            }
        }
        return false;
    };
    let peak = 0;
    for (const pid of [...parents.keys()].filter(isOfBrowser)) {
        const status = await readFile(`/proc/${pid}/status`, 'utf8').catch(() => '');
        peak = Math.max(peak, Number(/^VmHWM:\s+(\d+) kB/m.exec(status)?.[1] ?? 0) * 1024);
    }
    return peak;
}

let browser;
let server;

before(async () => {
    server = await serveFolder(WEB_DIR, PACKS);
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

test('a pack past a limit is refused, saying which, and the tab holds none of it', async () => {
    const cases = [
        ['bomb.zip', /bomb\.zip is refused: its file BOMB\.TVK unpacks to more than 64 MiB/],
        ['many.zip', /many\.zip is refused: it holds more than 10,000 files/],
        ['lying.zip', /lying\.zip is refused: its file BIG\.TXT unpacks to more than 64 MiB/],
        ['large.zip', /large\.zip is refused: its files unpack to more than 256 MiB in all/],
    ];
    for (const [zip, refusal] of cases) {
        const { page, context } = await openPage(browser);
        await page.goto(`${server.address}/index.html?pack=lessons/${zip}`);
        await page.waitForSelector('#problem:not([hidden])', { timeout: 30_000 });
        const words = await page.$eval('#problem', (problem) => problem.textContent);
        assert.match(words, refusal, zip);
        await context.close();
    }
    // Unpacked whole, the bomb alone would have held a gigabyte.
    const peak = await peakMemoryOfBrowser(browser);
    assert.ok(peak < 640 * MiB, `a process of the browser held ${peak / MiB} MiB`);
});

test('a pack of as many entries as the limit runs', async () => {
    const { page, console } = await openPage(browser);
    await page.goto(`${server.address}/index.html?pack=lessons/most.zip&start=start.tvk`);
    await page.keyboard.type('Ann\n');
    const end = await waitForRunEnd(page, 30_000);
    assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
});

test('the page runs under its Content-Security-Policy, which stops an inline script', async () => {
    const { page, console } = await openPage(browser);
    await page.evaluateOnNewDocument(() => {
        globalThis.violations = [];
        document.addEventListener('securitypolicyviolation', (event) =>
            globalThis.violations.push(`${event.violatedDirective} ${event.blockedURI}`),
        );
    });
    await page.goto(`${server.address}/index.html?pack=lessons/small.zip&start=start.tvk`);
    await page.keyboard.type('Ann\n');
    const end = await waitForRunEnd(page);
    assert.equal(end.status, 0, `${end.words} ${end.diagnostics}\n${console.join('\n')}`);
    assert.deepEqual(await page.evaluate(() => globalThis.violations), []);
    const policy = await page.$eval(
        'meta[http-equiv="Content-Security-Policy"]',
        (meta) => meta.content,
    );
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval';/);
    const ran = await page.evaluate(() => {
        const script = document.createElement('script');
        script.textContent = 'globalThis.injected = true;';
        document.head.append(script);
        return globalThis.injected === true;
    });
    assert.equal(ran, false);
    assert.match((await page.evaluate(() => globalThis.violations)).join('\n'), /^script-src/);
});
