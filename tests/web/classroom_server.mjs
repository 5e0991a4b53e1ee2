// A real classroom server for the page's tests: `tovek --serve` on a free port of loopback,
// with its own SQLite folder and lesson packs, serving the page that `make web` built. It can
// be stopped and started again on the same port and data, as a server that crashed or was
// restarted comes back; and what may answer a page's records in its place.
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { TOP, WEB_DIR } from './native_run.mjs';

const TOVEK = resolve(TOP, process.env.TOVEK ?? 'build/tovek');

function freePort() {
    return new Promise((resolvePort, reject) => {
        const probe = createServer();
        probe.on('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolvePort(port));
        });
    });
}

// The tour's own files as a pack folder, in their folder as a teacher keeps them; its lessons
// name their files with it (examples\tour.scr).
export function tourPackFolder(lessons, name = 'tour') {
    const pack = join(lessons, name);
    mkdirSync(pack, { recursive: true });
    for (const file of ['tour.tvk', 'tour-part.tvk', 'tour.scr', 'tour-notes.txt']) {
        cpSync(join(TOP, 'examples', file), join(pack, 'examples', file));
    }
    return pack;
}

// Records posted by the page are answered by `answerFor(request)` (puppeteer's respond) where it
// gives one, and by the server otherwise; the returned function stops answering.
export async function answerRecords(page, answerFor) {
    const answer = (request) => {
        const mine = request.method() === 'POST' && request.url().endsWith('/records');
        const given = mine ? answerFor(JSON.parse(request.postData())) : null;
        return given ? request.respond(given) : request.continue();
    };
    await page.setRequestInterception(true);
    page.on('request', answer);
    return async () => {
        await page.setRequestInterception(false);
        page.off('request', answer);
    };
}

export class ClassroomServer {
    constructor() {
        this.place = mkdtempSync(join(tmpdir(), 'tovek-classroom-'));
        this.data = join(this.place, 'data');
        this.lessons = join(this.place, 'lessons');
        mkdirSync(this.lessons);
        this.process = null;
        this.errors = '';
    }

    // `tovek --serve` acting on the data (adding a teacher or a class, exporting): its
    // standard output, or a thrown error with its standard error.
    admin(options, input = '') {
        const run = spawnSync(TOVEK, ['--serve', `--data=${this.data}`, ...options], { input });
        if (run.error || run.status !== 0) {
            throw new Error(`tovek --serve ${options.join(' ')}: ${run.error?.message ?? run.stderr}`);
        }
        return run.stdout.toString();
    }

    addTeacher(name, password) {
        this.admin([`--add-teacher=${name}`], `${password}\n`);
    }

    // The new class's code.
    addClass(name, teacher) {
        return this.admin([`--add-class=${name}`, `--teacher=${teacher}`]).trim();
    }

    // Every sheet the server holds, written as the shared folder would hold it, in OUTDIR.
    exportSheets() {
        const out = mkdtempSync(join(this.place, 'export-'));
        this.admin([`--export-sheets=${out}`]);
        return out;
    }

    // Serving, once /healthz answers; the same port again after a stop.
    async start() {
        this.port ??= await freePort();
        this.address = `http://127.0.0.1:${this.port}`;
        this.process = spawn(
            TOVEK,
            [
                '--serve',
                `--listen=127.0.0.1:${this.port}`,
                `--data=${this.data}`,
                `--lessons=${this.lessons}`,
            ],
            {
                env: { ...process.env, TOVEK_WEB_DIR: WEB_DIR },
                stdio: ['ignore', 'ignore', 'pipe'],
            },
        );
        this.process.stderr.on('data', (bytes) => {
            this.errors += bytes.toString();
        });
        const ended = new Promise((resolveEnd) => this.process.once('exit', resolveEnd));
        const deadline = Date.now() + 10_000;
        for (;;) {
            try {
                if ((await fetch(`${this.address}/healthz`)).ok) {
                    return;
                }
            } catch {
                // not listening yet
            }
            const exited = await Promise.race([
                ended.then((status) => ({ status })),
                new Promise((wait) => setTimeout(wait, 50)),
            ]);
            if (exited || Date.now() > deadline) {
                throw new Error(`the server did not start: ${this.errors}`);
            }
        }
    }

    // SIGTERM (the requests under way are answered) or SIGKILL (a crash).
    async stop(signal = 'SIGTERM') {
        if (!this.process || this.process.exitCode !== null) {
            return;
        }
        const ended = new Promise((resolveEnd) => this.process.once('exit', resolveEnd));
        this.process.kill(signal);
        await ended;
        this.process = null;
    }
}
