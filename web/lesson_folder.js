// The lesson folder /lesson in the interpreter's file system: laid out before each run with
// the pack's files and the files its lessons wrote before, and read back to find what they
// write now.

const LESSON_FOLDER = '/lesson';

// A file a run is still writing: the interpreter writes a new version beside the old under a
// name of its own and renames it into place once it is whole.
function isBeingWritten(path) {
    return /\.[0-9A-F]{8}\.NEW$/i.test(path);
}

// Call stack files carry a calling lesson's place across a call: kept, but of no use to a
// teacher.
export function isCallStackFile(path) {
    return /(^|\/)TOVEK[0-9]\.STK$/i.test(path);
}

function makeFolders(fs, path) {
    let place = '';
    for (const part of path.split('/').slice(0, -1)) {
        place += `/${part}`;
        if (!fs.analyzePath(place).exists) {
            fs.mkdir(place);
        }
    }
}

function removeAllIn(fs, folder) {
    for (const name of fs.readdir(folder)) {
        if (name === '.' || name === '..') {
            continue;
        }
        const place = `${folder}/${name}`;
        if (fs.isDir(fs.stat(place).mode)) {
            removeAllIn(fs, place);
            fs.rmdir(place);
        } else {
            fs.unlink(place);
        }
    }
}

// The pack as it came, with the files written by earlier runs over it.
export function layOutLessonFolder(fs, pack, written) {
    if (!fs.analyzePath(LESSON_FOLDER).exists) {
        fs.mkdir(LESSON_FOLDER);
    }
    removeAllIn(fs, LESSON_FOLDER);
    for (const files of [pack.files, written]) {
        for (const [path, bytes] of files) {
            const place = `${LESSON_FOLDER}/${path}`;
            makeFolders(fs, place);
            fs.writeFile(place, bytes);
        }
    }
}

function sameBytes(a, b) {
    return a.length === b.length && a.every((byte, index) => byte === b[index]);
}

// Whether two sets of files (Maps from path to bytes) hold the same files.
export function sameFiles(a, b) {
    const alike = ([path, bytes]) => b.has(path) && sameBytes(bytes, b.get(path));
    return a.size === b.size && [...a].every(alike);
}

// The files of the lesson folder that are not the pack's own as it came: new ones and changed
// ones, by their paths in the folder.
export function writtenFiles(fs, pack) {
    const written = new Map();
    const walk = (folder, above) => {
        for (const name of fs.readdir(folder)) {
            if (name === '.' || name === '..') {
                continue;
            }
            const place = `${folder}/${name}`;
            const path = `${above}${name}`;
            if (fs.isDir(fs.stat(place).mode)) {
                walk(place, `${path}/`);
                continue;
            }
            if (isBeingWritten(path)) {
                continue;
            }
            const bytes = fs.readFile(place);
            const original = pack.files.get(path);
            if (!original || !sameBytes(original, bytes)) {
                written.set(path, bytes);
            }
        }
    };
    walk(LESSON_FOLDER, '');
    return written;
}
