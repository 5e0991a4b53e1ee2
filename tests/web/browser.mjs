// Debian's Chromium, headless, driven by puppeteer-core (installed with the page's packages in
// web/node_modules), and what the tests ask of the page: its run's state, its screen's pixels
// next to a picture, its downloads.
import { existsSync } from 'node:fs';
import { mkdtemp, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const fromWeb = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = fromWeb('puppeteer-core');
export const fflate = fromWeb('fflate');

const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const AXE = fromWeb.resolve('axe-core/axe.min.js');

export async function launchBrowser() {
    if (!existsSync(CHROMIUM)) {
        throw new Error(`no Chromium at ${CHROMIUM} (tools/install-deps.sh test installs it)`);
    }
    // CI runs as root, where Chromium's sandbox cannot start.
    return puppeteer.launch({
        executablePath: CHROMIUM,
        headless: true,
        args: ['--no-sandbox', '--disable-dev-shm-usage'],
    });
}

// A page in a browser context of its own (its own storage), whose downloads go to a folder
// of their own, each under the browser's name for it; what the page says on its console is
// kept for a failing test to show.
export async function openPage(browser) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    // A screen with device pixels finer than the page's, as many laptops have.
    await page.setViewport({ width: 1400, height: 900, deviceScaleFactor: 1.5 });
    const folder = await mkdtemp(join(tmpdir(), 'tovek-downloads-'));
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {
        behavior: 'allowAndName',
        downloadPath: folder,
        browserContextId: context.id,
        eventsEnabled: true,
    });
    const console = [];
    page.on('console', (message) => console.push(message.text()));
    page.on('pageerror', (error) => console.push(`page error: ${error.message}`));
    return { page, context, downloads: { session, folder }, console };
}

// The run's end as the page shows it: its status and the words beside the screen.
export async function waitForRunEnd(page, timeout = 20_000) {
    await page.waitForSelector('body[data-run="ended"]', { timeout });
    return page.evaluate(() => ({
        status: Number(document.body.dataset.status),
        words: document.getElementById('run-end').textContent,
        diagnostics: document.getElementById('diagnostics').textContent,
    }));
}

// Waits until the screen's canvas (or the one `canvas` selects) holds exactly the pixels of
// the picture at `address` (a PNG from the test's server), at the canvas's own size; a
// blinking cursor shows its dark half at least every half second. Says how the last look
// differed when it never does.
export async function waitForScreen(
    page,
    address,
    timeout = 10_000,
    same = true,
    canvas = '#screen',
) {
    const deadline = Date.now() + timeout;
    let last;
    for (;;) {
        last = await page.evaluate(compareScreen, address, canvas);
        if (last.same === same || Date.now() > deadline) {
            return last;
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

// Runs in the page.
async function compareScreen(address, canvas) {
    const image = new Image();
    image.src = address;
    await image.decode();
    const drawn = document.createElement('canvas');
    drawn.width = image.naturalWidth;
    drawn.height = image.naturalHeight;
    const context = drawn.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, drawn.width, drawn.height).data;
    const screen = document.querySelector(canvas);
    const size = `${screen.width}x${screen.height}`;
    if (screen.width !== drawn.width || screen.height !== drawn.height) {
        const why = `the screen is ${size}, the picture ${drawn.width}x${drawn.height}`;
        return { same: false, why };
    }
    const got = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let differing = 0;
    let first = -1;
    for (let at = 0; at < want.length; at += 4) {
        if (got[at] !== want[at] || got[at + 1] !== want[at + 1] || got[at + 2] !== want[at + 2]) {
            differing += 1;
            first = first < 0 ? at / 4 : first;
        }
    }
    const where = `x ${first % screen.width}, y ${Math.floor(first / screen.width)}`;
    return {
        same: differing === 0,
        why: differing ? `${differing} pixels differ, the first at ${where}` : '',
        smoothing: getComputedStyle(screen).imageRendering,
        // In device pixels; the page's layout keeps sizes to 1/64 of its own pixels.
        shownWidth: Math.round(screen.getBoundingClientRect().width * devicePixelRatio),
        shownHeight: Math.round(screen.getBoundingClientRect().height * devicePixelRatio),
        width: screen.width,
        height: screen.height,
    };
}

// The file a click on the element downloads, with the name the page gave it, once it is whole.
export async function download(page, downloads, selector, timeout = 10_000) {
    const { session, folder } = downloads;
    let timer;
    const whole = new Promise((resolve, reject) => {
        let name;
        session.on('Browser.downloadWillBegin', (event) => {
            name = event.suggestedFilename;
        });
        session.on('Browser.downloadProgress', (event) => {
            if (event.state === 'completed') {
                resolve({ name, guid: event.guid });
            } else if (event.state === 'canceled') {
                reject(new Error(`the download of ${name} was cancelled`));
            }
        });
        timer = setTimeout(() => reject(new Error(`no download came from ${selector}`)), timeout);
    });
    await page.click(selector);
    try {
        const { name, guid } = await whole;
        return { name, bytes: await readFile(join(folder, guid)) };
    } finally {
        clearTimeout(timer);
        session.removeAllListeners('Browser.downloadWillBegin');
        session.removeAllListeners('Browser.downloadProgress');
    }
}

// What axe-core finds on the page as it is, each with where: of the impacts named, or of every
// impact (impacts null). The page must have been opened with its policy bypassed
// (page.setBypassCSP(true)): axe-core is put into it by the test, which the page's own policy
// refuses.
export async function axeFindings(page, impacts = null) {
    await page.addScriptTag({ path: AXE });
    return page.evaluate(async (impacts) => {
        const results = await globalThis.axe.run(document);
        return results.violations
            .filter((violation) => impacts === null || impacts.includes(violation.impact))
            .map((violation) => {
                const where = violation.nodes.map((node) => node.target.join(' ')).join(', ');
                return `${violation.id}: ${violation.help} (${where})`;
            });
    }, impacts);
}

// What axe-core finds that is serious or critical on the page as it is, each with where.
export function seriousFindings(page) {
    return axeFindings(page, ['serious', 'critical']);
}
