// 11. The page's loop against native: the counter loop lesson of the process benchmark at
// 3,004,002 and 30,040,002 lines, run in the page in Debian's Chromium, headless, and by the
// native interpreter, headless, each given the student's name. The page's time is its own, from
// the name's Enter to the run's end (the page's `data-run-ended`); the native time is the whole
// process's. The longer run less the
// shorter leaves the loop's own lines, start and end costs cancelling out.
//   node bench/web/loop_speed.mjs [RUNS]
// TOVEK names the native program (build/tovek by default), TOVEK_WEB_DIR the page's folder
// (build-web).
import { spawnSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { resolve } from 'node:path';

import { fflate, launchBrowser, openPage, waitForRunEnd } from '../../tests/web/browser.mjs';
import { counterLoop, lessonFolder, TOP, WEB_DIR } from '../../tests/web/native_run.mjs';
import { serveFolder } from '../../tests/web/static_server.mjs';

const GOAL_RATIO = 1.5;
const TOVEK = resolve(TOP, process.env.TOVEK ?? 'build/tovek');
// The outer passes of the two sizes, each of 1000 inner passes, as the process benchmark runs
// them.
const SIZES = [1000, 10000];
const LONGEST_MS = 60_000;
const NAME = 'Ann';

const lessonName = (outerPasses) => `LOOP${outerPasses}.TVK`;
const linesRun = (outerPasses) => outerPasses * 3004 + 2;

function nativeMs(folder, outerPasses) {
    const began = process.hrtime.bigint();
    const run = spawnSync(TOVEK, ['--interface=headless', lessonName(outerPasses)], {
        cwd: folder,
        input: `${NAME}\n`,
        env: { ...process.env, TOVEK_PATH: '' },
    });
    const ms = Number(process.hrtime.bigint() - began) / 1e6;
    if (run.error || run.status !== 0) {
        throw new Error(`${TOVEK}: ${run.error?.message ?? run.stderr} (status ${run.status})`);
    }
    return ms;
}

// In the page, once its run has begun: the name typed at the sign-on's prompt, and the moment
// of its Enter, from which the lesson runs.
function giveTheName(name) {
    const screen = document.getElementById('screen');
    const press = (key) => screen.dispatchEvent(new KeyboardEvent('keydown', { key }));
    [...name].forEach(press);
    const moment = performance.now();
    press('Enter');
    return moment;
}

async function pageMs(browser, address, outerPasses) {
    const { page, context, downloads, console } = await openPage(browser);
    try {
        await page.goto(`${address}/index.html?pack=loops.zip&start=${lessonName(outerPasses)}`);
        await page.waitForSelector('body[data-run-began]', { timeout: LONGEST_MS });
        const nameGiven = await page.evaluate(giveTheName, NAME);
        const end = await waitForRunEnd(page, LONGEST_MS);
        if (end.status !== 0) {
            throw new Error(`the page's run ended with ${end.status}: ${console.join('\n')}`);
        }
        return (await page.evaluate(() => Number(document.body.dataset.runEnded))) - nameGiven;
    } finally {
        await context.close();
        await downloads.session.detach();
    }
}

const ms = (value) => `${value.toFixed(1)} ms`;

async function main() {
    const runs = Number(process.argv[2] ?? 7);
    const files = Object.fromEntries(
        SIZES.map((size) => [lessonName(size), fflate.strToU8(counterLoop(size))]),
    );
    const folder = lessonFolder({ files: Object.entries(files) });
    const server = await serveFolder(
        WEB_DIR,
        new Map([['/loops.zip', Buffer.from(fflate.zipSync(files))]]),
    );
    const browser = await launchBrowser();
    const best = new Map(SIZES.map((size) => [size, { page: Infinity, native: Infinity }]));
    try {
        // By turns, so that the machine's other work weighs on both alike; the best of each.
        for (let run = 0; run < runs; run += 1) {
            for (const size of SIZES) {
                const times = best.get(size);
                times.page = Math.min(times.page, await pageMs(browser, server.address, size));
                times.native = Math.min(times.native, nativeMs(folder, size));
            }
        }
    } finally {
        await browser.close();
        await server.close();
        rmSync(folder, { recursive: true, force: true });
    }
    console.log(
        `\n11. The page's loop against native: the counter loop lesson, best of ${runs} runs ` +
            'each by turns (the page timed inside itself, Chromium headless; native headless, ' +
            'the whole process)',
    );
    for (const size of SIZES) {
        const { page, native } = best.get(size);
        const lines = linesRun(size).toLocaleString('en');
        const ratio = (page / native).toFixed(2);
        console.log(`    ${lines} lines: page ${ms(page)}, native ${ms(native)}, ${ratio} times`);
    }
    const [short, long] = SIZES.map((size) => best.get(size));
    const pageLoop = long.page - short.page;
    const nativeLoop = long.native - short.native;
    console.log(
        `    the loop's own lines (the longer less the shorter): page ${ms(pageLoop)}, ` +
            `native ${ms(nativeLoop)}, page / native ${(pageLoop / nativeLoop).toFixed(2)}` +
            `   goal: ${GOAL_RATIO} or less`,
    );
}

main().catch((problem) => {
    console.error(`loop_speed: ${problem.stack ?? problem}`);
    process.exit(1);
});
