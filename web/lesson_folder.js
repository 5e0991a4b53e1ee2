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

// The entries of a folder, with what each is (lstat: the link to the lesson folder is not
// followed, so that a walk does not go round through it).
function entriesIn(fs, folder) {
    return fs
        .readdir(folder)
        .filter((name) => name !== '.' && name !== '..')
        .map((name) => ({ name, place: `${folder}/${name}`, stat: fs.lstat(`${folder}/${name}`) }));
}

function removeAllIn(fs, folder) {
    for (const { place, stat } of entriesIn(fs, folder)) {
        if (fs.isDir(stat.mode)) {
            removeAllIn(fs, place);
            fs.rmdir(place);
        } else {
            fs.unlink(place);
        }
    }
}

// Lessons may name their files with the folder they came in (examples\tour.scr, run from the
// folder above it) as well as without (tour.scr, run from inside it): the folder's name is
// made to lead back into the lesson folder, unless the pack has a file or folder of that name
// (in any case) of its own.
function linkFolderName(fs, folder) {
    const taken = entriesIn(fs, LESSON_FOLDER).some(
        ({ name }) => name.toLowerCase() === folder.toLowerCase(),
    );
    if (!taken) {
        fs.symlink(LESSON_FOLDER, `${LESSON_FOLDER}/${folder}`);
    }
}

// What tells, without reading a file, that it may have changed since it was last read: a file
// replaced by a renamed one is another node, one written in place has another size or time.
function stampOf(stat) {
    return `${stat.ino} ${stat.size} ${Number(stat.mtime)}`;
}

// The pack as it came, with the files written by earlier runs over it. Gives the lesson folder
// in use: what was found in each file when it was last looked at (`seen`: its stamp, and its
// bytes when they are not the pack's own), so that a look for what the run wrote reads only
// the files that may have changed.
export function layOutLessonFolder(fs, pack, written) {
    if (!fs.analyzePath(LESSON_FOLDER).exists) {
        fs.mkdir(LESSON_FOLDER);
    }
    removeAllIn(fs, LESSON_FOLDER);
    const seen = new Map();
    for (const files of [pack.files, written]) {
        for (const [path, bytes] of files) {
            const place = `${LESSON_FOLDER}/${path}`;
            makeFolders(fs, place);
            fs.writeFile(place, bytes);
            const kept = files === written ? bytes : null;
            seen.set(path, { stamp: stampOf(fs.lstat(place)), bytes: kept });
        }
    }
    if (pack.folder) {
        linkFolderName(fs, pack.folder);
    }
    return { fs, pack, seen };
}

function sameBytes(a, b) {
    return a === b || (a.length === b.length && a.every((byte, index) => byte === b[index]));
}

// Whether two sets of files (Maps from path to bytes) hold the same files.
export function sameFiles(a, b) {
    const alike = ([path, bytes]) => b.has(path) && sameBytes(bytes, b.get(path));
    return a.size === b.size && [...a].every(alike);
}

// What the file holds, when it is not the pack's own as it came (null when it is).
function writtenBytes(folder, path, place) {
    const bytes = folder.fs.readFile(place);
    const original = folder.pack.files.get(path);
    return original && sameBytes(original, bytes) ? null : bytes;
}

// The files of the lesson folder that are not the pack's own as it came: new ones and changed
// ones, by their paths in the folder.
export function writtenFiles(folder) {
    const seen = new Map();
    const walk = (at, above) => {
        for (const { name, place, stat } of entriesIn(folder.fs, at)) {
            const path = `${above}${name}`;
            if (folder.fs.isDir(stat.mode)) {
                walk(place, `${path}/`);
            } else if (folder.fs.isFile(stat.mode) && !isBeingWritten(path)) {
                const stamp = stampOf(stat);
                const before = folder.seen.get(path);
                const bytes =
                    before?.stamp === stamp ? before.bytes : writtenBytes(folder, path, place);
                seen.set(path, { stamp, bytes });
            }
        }
    };
    walk(LESSON_FOLDER, '');
    folder.seen = seen;
    const written = new Map();
    for (const [path, { bytes }] of seen) {
        if (bytes) {
            written.set(path, bytes);
        }
    }
    return written;
}
