// The native interpreter, run headless on the same lesson files with the same keys, for what
// the page must equal: its screenshot and the files it writes; and its making of screen images.
import { spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const TOP = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The page's folder: make web's build-web/, or the one TOVEK_WEB_DIR names.
export const WEB_DIR = resolve(TOP, process.env.TOVEK_WEB_DIR ?? 'build-web');
const TOVEK = resolve(TOP, process.env.TOVEK ?? 'build/tovek');

// The process benchmark's counter loop: an inner loop of three lines, 1000 passes, in an outer one
// of `outerPasses`; `wordsBeforeStop`, lines shown once it has ended, before its .sto.
export function counterLoop(outerPasses, wordsBeforeStop = []) {
    return [
        `.inc (2),${outerPasses}`,
        ':outer',
        '.inc (1),1000',
        ':inner',
        '.dec (1),1',
        '.got (1) done',
        '.got  inner',
        ':done',
        '.dec (2),1',
        '.got (2) finish',
        '.got  outer',
        ':finish',
        ...wordsBeforeStop,
        '.sto',
        '',
    ].join('\n');
}

// A lesson folder of its own: a copy of `folder`, or the files of a Map (path -> bytes).
export function lessonFolder({ copyOf, files }) {
    const place = mkdtempSync(join(tmpdir(), 'tovek-native-'));
    if (copyOf) {
        cpSync(copyOf, join(place, copyOf.split('/').pop()), { recursive: true });
    }
    for (const [path, bytes] of files ?? []) {
        mkdirSync(dirname(join(place, path)), { recursive: true });
        writeFileSync(join(place, path), bytes);
    }
    return place;
}

// Runs PROGRAM in the folder with the keys; the screenshot of its last display is returned.
export function runNative(folder, program, keys, options = []) {
    const screenshot = join(folder, `screen-${Date.now()}-${Math.random()}.png`);
    const line = ['--headless', `--screenshot=${screenshot}`, ...options, program];
    const run = spawnSync(TOVEK, line, {
        cwd: folder,
        input: keys,
        env: { ...process.env, TOVEK_PATH: '' },
    });
    if (run.error) {
        throw new Error(`${TOVEK} could not be run: ${run.error.message}`);
    }
    return {
        status: run.status,
        stderr: run.stderr.toString(),
        screenshot: readFileSync(screenshot),
    };
}

// `tovek --make-screen` of the picture file with the options (--mode and the rest): the image's
// bytes and its preview's.
export function makeScreenNative(picture, options) {
    const folder = mkdtempSync(join(tmpdir(), 'tovek-native-'));
    const image = join(folder, 'IMAGE.SCR');
    const preview = join(folder, 'preview.png');
    const line = [`--make-screen=${image}`, `--preview=${preview}`, ...options, picture];
    const run = spawnSync(TOVEK, line);
    if (run.error || run.status !== 0) {
        throw new Error(`${TOVEK} ${line.join(' ')}: ${run.error?.message ?? run.stderr}`);
    }
    return { image: readFileSync(image), preview: readFileSync(preview) };
}
