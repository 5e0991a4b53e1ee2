// 8. Web page: how soon the page shows its first screen (the title box asking for the student's
// name) when it is opened with the tour, and the size of the page gzip-compressed.
//   node bench/web/first_screen.mjs [RUNS]
// Each run opens build-web/index.html?start=tour.tvk in a fresh page of its own (its own
// storage, the cache off) in Debian's Chromium, headless, from a static server on 127.0.0.1.
// The first screen is the first picture put into the screen's canvas with the pixels of the
// native screenshot of the tour before any key (apart from the cursor's cell); its moment is
// given from the page's load event and from the navigation's start. TOVEK names the native
// program (build/tovek by default), TOVEK_WEB_DIR the page's folder (build-web).
import { rmSync } from 'node:fs';
import { join } from 'node:path';

import { launchBrowser, openPage } from '../../tests/web/browser.mjs';
import { lessonFolder, runNative, TOP, WEB_DIR } from '../../tests/web/native_run.mjs';
import { serveFolder } from '../../tests/web/static_server.mjs';
import { gzipSize } from './gzip_size.mjs';
import { firstDrawOf, keepScreenDraws } from './screen_draws.mjs';

const GOAL_MS = 500;
const BUDGET_BYTES = 1_000_000;
// A run that shows nothing this long after its load has failed.
const LONGEST_MS = 20_000;
const LOOK_EVERY_MS = 100;
// Pictures kept from each run: the first screen comes among the first few, then the cursor
// blinks twice a second.
const DRAWS_KEPT = 40;

// The tour at its first screen, waiting for the name, as the native interpreter shows it.
function nativeFirstScreen() {
    const folder = lessonFolder({ copyOf: join(TOP, 'examples') });
    try {
        const run = runNative(folder, 'examples/tour.tvk', '');
        // Status 3: the run ended waiting for keys, at the name.
        if (run.status !== 3) {
            throw new Error(`the native tour ended with status ${run.status}: ${run.stderr}`);
        }
        return run.screenshot;
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// One fresh page: when its load event came and when the first screen was put in its canvas.
async function openOnce(browser, address) {
    const { page, context, downloads, console } = await openPage(browser);
    try {
        await page.setCacheEnabled(false);
        await page.evaluateOnNewDocument(keepScreenDraws, DRAWS_KEPT);
        await page.goto(`${address}/index.html?start=tour.tvk`);
        // Only the number of pictures is asked while the page starts, so as to weigh on it
        // little; the pictures are compared once some are there.
        const deadline = Date.now() + LONGEST_MS;
        for (;;) {
            await sleep(LOOK_EVERY_MS);
            const draws = await page.evaluate(() => window.benchScreenDraws.length);
            if (draws > 0) {
                const seen = await page.evaluate(firstDrawOf, '/bench/first-screen.png');
                if (seen.drawn !== null) {
                    return { load: seen.load, drawn: seen.drawn };
                }
            }
            if (Date.now() > deadline) {
                const said = console.join('\n');
                const why = `no first screen after ${LONGEST_MS} ms (${draws} pictures)`;
                throw new Error(`${why}\n${said}`);
            }
        }
    } finally {
        await context.close();
        await downloads.session.detach();
        rmSync(downloads.folder, { recursive: true, force: true });
    }
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const ms = (value) => `${value.toFixed(0)} ms`;

function report(heading, values, goal = '') {
    const best = Math.min(...values);
    console.log(`    ${heading}: best ${ms(best)}, median ${ms(median(values))}${goal}`);
}

async function main() {
    const runs = Number(process.argv[2] ?? 21);
    const server = await serveFolder(
        WEB_DIR,
        new Map([['/bench/first-screen.png', nativeFirstScreen()]]),
    );
    const browser = await launchBrowser();
    const times = [];
    try {
        // The first page of a browser also starts its renderer's own machinery: not counted.
        await openOnce(browser, server.address);
        for (let run = 0; run < runs; run += 1) {
            times.push(await openOnce(browser, server.address));
        }
    } finally {
        await browser.close();
        await server.close();
    }
    console.log(
        `\n8. Web page: index.html?start=tour.tvk in ${runs} fresh pages (cache off, Chromium ` +
            'headless), until the title box is in the canvas',
    );
    const fromLoad = times.map((time) => time.drawn - time.load);
    report('first screen from the load event', fromLoad, `   goal: under ${GOAL_MS} ms`);
    report('first screen from the navigation start', times.map((time) => time.drawn));
    report('the load event from the navigation start', times.map((time) => time.load));
    const bytes = gzipSize(WEB_DIR).toLocaleString('en');
    const folder = WEB_DIR.replace(`${TOP}/`, '');
    const budget = BUDGET_BYTES.toLocaleString('en');
    console.log(`    ${folder}/ gzip-compressed: ${bytes} bytes   goal: under ${budget} bytes`);
}

main().catch((problem) => {
    console.error(`first_screen: ${problem.stack ?? problem}`);
    process.exit(1);
});
