// 11. The page's loop against native: the counter loop lesson of the process benchmark at
// 3,004,002 and 30,040,002 lines, run in the page in Debian's Chromium, headless, and by the
// native interpreter, headless, each given the student's name. The page's time is its own, from
// the name's Enter to the run's end (the page's `data-run-ended`); the native time is the whole
// process's. The longer run less the shorter leaves the loop's own lines, start and end costs
// cancelling out. Beside it, for lines that do not make a counted loop, the same lesson with
// its inner loop's jump back made through a second jump.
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
// The lesson of each shape, with the lines an inner pass runs.
const SHAPES = [
    { name: 'LOOP', what: 'the counter loop lesson', passLines: 3, lesson: counterLoop },
    {
        name: 'HOP',
        what: 'its inner jump back made through a second jump (no counted loop)',
        passLines: 4,
        lesson: (outerPasses) =>
            counterLoop(outerPasses).replace('.got  inner', '.got  hop\n:hop\n.got  inner'),
    },
];

const lessonName = (shape, outerPasses) => `${shape.name}${outerPasses}.TVK`;
const linesRun = (shape, outerPasses) => outerPasses * (1000 * shape.passLines + 4) + 2;

function nativeMs(folder, lesson) {
    const began = process.hrtime.bigint();
    const run = spawnSync(TOVEK, ['--interface=headless', lesson], {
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
    const press = (key) =>
        screen.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
    [...name].forEach(press);
    const moment = performance.now();
    press('Enter');
    return moment;
}

async function pageMs(browser, address, lesson) {
    const { page, context, downloads, console } = await openPage(browser);
    try {
        await page.goto(`${address}/index.html?pack=loops.zip&start=${lesson}`);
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
        SHAPES.flatMap((shape) =>
            SIZES.map((size) => [lessonName(shape, size), fflate.strToU8(shape.lesson(size))]),
        ),
    );
    const folder = lessonFolder({ files: Object.entries(files) });
    const server = await serveFolder(
        WEB_DIR,
        new Map([['/loops.zip', Buffer.from(fflate.zipSync(files))]]),
    );
    const browser = await launchBrowser();
    const best = new Map(
        Object.keys(files).map((lesson) => [lesson, { page: Infinity, native: Infinity }]),
    );
    try {
        // By turns, so that the machine's other work weighs on both alike; the best of each.
        for (let run = 0; run < runs; run += 1) {
            for (const lesson of Object.keys(files)) {
                const times = best.get(lesson);
                times.page = Math.min(times.page, await pageMs(browser, server.address, lesson));
                times.native = Math.min(times.native, nativeMs(folder, lesson));
            }
        }
    } finally {
        await browser.close();
        await server.close();
        rmSync(folder, { recursive: true, force: true });
    }
    console.log(
        `\n11. The page's loop against native, best of ${runs} runs each by turns (the page ` +
            'timed inside itself, Chromium headless; native headless, the whole process)',
    );
    for (const [at, shape] of SHAPES.entries()) {
        console.log(`    ${shape.what}:`);
        for (const size of SIZES) {
            const { page, native } = best.get(lessonName(shape, size));
            const lines = linesRun(shape, size).toLocaleString('en');
            const ratio = (page / native).toFixed(2);
            console.log(
                `      ${lines} lines: page ${ms(page)}, native ${ms(native)}, ${ratio} times`,
            );
        }
        const [short, long] = SIZES.map((size) => best.get(lessonName(shape, size)));
        const pageLoop = long.page - short.page;
        const nativeLoop = long.native - short.native;
        const goal = at === 0 ? `   goal: ${GOAL_RATIO} or less` : '';
        console.log(
            `      the loop's own lines (the longer less the shorter): page ${ms(pageLoop)}, ` +
                `native ${ms(nativeLoop)}, ` +
                `page / native ${(pageLoop / nativeLoop).toFixed(2)}${goal}`,
        );
    }
}

main().catch((problem) => {
    console.error(`loop_speed: ${problem.stack ?? problem}`);
    process.exit(1);
});
