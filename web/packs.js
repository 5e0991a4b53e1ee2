// Lesson packs: the files of a lesson folder, whichever way they came (a chosen or dropped
// folder, some files, a zip file, the built-in tour), as { name, key, folder, files }: `files`
// a Map from the path inside the lesson folder ('/' between folders) to the file's bytes,
// `folder` the name of the one folder they came in (or null), `name` what the student sees,
// and `key` what keeps the files its lessons write apart from those of every other pack: the
// way it came and which one it is, so that two zips of one name at two addresses, or a chosen
// folder named like the tour, keep sheets of their own.

// Names in a pack are kept as written, folders and all, but never above the lesson folder.
function cleanPath(path) {
    return path
        .replaceAll('\\', '/')
        .split('/')
        .filter((part) => part !== '' && part !== '.' && part !== '..')
        .join('/');
}

// What archivers and file managers add to a folder of their own accord.
function isClutter(path) {
    return path.split('/').some((part) => part === '__MACOSX' || part === '.DS_Store');
}

// Paths under `folder`, as paths inside it.
function insideFolder(folder, entries) {
    return entries.map(([path, bytes]) => [path.slice(folder.length + 1), bytes]);
}

// A pack whose files all lie in one folder has that folder as its lesson folder; its name is
// kept, since lessons may name their files with it (examples\tour.scr).
function lessonFolderOf(files) {
    const tops = new Set();
    for (const path of files.keys()) {
        tops.add(path.includes('/') ? path.slice(0, path.indexOf('/')) : null);
    }
    if (tops.size !== 1 || tops.has(null)) {
        return { folder: null, files };
    }
    const folder = [...tops][0];
    return { folder, files: new Map(insideFolder(folder, [...files])) };
}

function cleanFiles(entries) {
    const files = new Map();
    for (const [path, bytes] of entries) {
        const clean = cleanPath(path);
        if (clean !== '' && !isClutter(clean)) {
            files.set(clean, bytes);
        }
    }
    return files;
}

function makePack(name, key, entries) {
    return { name, key, ...lessonFolderOf(cleanFiles(entries)) };
}

// A folder chosen or dropped is the lesson folder, whatever lies in it.
function packOfFolder(folder, entries) {
    const files = cleanFiles(insideFolder(folder, entries));
    return { name: folder, key: `folder:${folder}`, folder, files };
}

// The lesson programs to start a pack with: those at the top of its lesson folder (those in
// its sub-folders are what they call), or all of them when none is there; in the order a
// person would look for them.
export function lessonPrograms(pack) {
    const programs = [...pack.files.keys()].filter((path) => /\.tvk$/i.test(path));
    const atTop = programs.filter((path) => !path.includes('/'));
    return (atTop.length > 0 ? atTop : programs).sort((a, b) =>
        a.localeCompare(b, undefined, { sensitivity: 'base', numeric: true }),
    );
}

async function bytesOf(file) {
    return new Uint8Array(await file.arrayBuffer());
}

function isZip(name) {
    return /\.zip$/i.test(name);
}

// The zip reader is fetched only when a zip is opened.
let zipLibrary = null;
function loadZipLibrary() {
    zipLibrary ??= new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'fflate.js';
        script.onload = () => resolve(globalThis.fflate);
        script.onerror = () => reject(new Error('the zip reader fflate.js could not be loaded'));
        document.head.append(script);
    });
    return zipLibrary;
}

// The most a zip may unpack to. The bytes are counted as they are inflated, since a zip's
// headers can say anything: a small zip can hold an entry of gigabytes, enough to crash a
// school laptop's tab.
export const ZIP_LIMITS = { entries: 10_000, entryBytes: 64 * 2 ** 20, totalBytes: 256 * 2 ** 20 };

// The zip is given to the unpacker in pieces, so that no piece inflates far past a limit
// (deflate packs at most about a thousand times) before the counting sees it.
const ZIP_PIECE = 16 * 1024;

// A zip's whole central directory ends with this record's signature: without one it is no zip.
function hasZipEnd(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 0xffff); --at) {
        if (view.getUint32(at, true) === 0x06054b50) {
            return true;
        }
    }
    return false;
}

function joined(chunks, size) {
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    return bytes;
}

// The files of a zip, as [path, bytes], unpacked within ZIP_LIMITS; a pack past one of them is
// refused, saying which, and its unpacking stops there.
function unzipWithinLimits(fflate, name, bytes) {
    const unreadable = (why) => new Error(`${name} is not a zip file that can be read (${why})`);
    if (!hasZipEnd(bytes)) {
        throw unreadable('it has no zip directory');
    }
    const files = [];
    let entries = 0;
    let total = 0;
    let problem = null;
    const refuse = (why) => {
        problem ??= new Error(`${name} is refused: ${why}`);
    };
    const mib = (count) => `${count / 2 ** 20} MiB`;
    const unzip = new fflate.Unzip((entry) => {
        entries += 1;
        if (entries > ZIP_LIMITS.entries) {
            refuse(`it holds more than ${ZIP_LIMITS.entries.toLocaleString('en')} files`);
        }
        if (problem || entry.name.endsWith('/')) {
            return;
        }
        const chunks = [];
        let size = 0;
        entry.ondata = (fault, chunk, final) => {
            if (problem) {
                return;
            }
            if (fault) {
                problem = unreadable(fault.message);
                return;
            }
            size += chunk.length;
            total += chunk.length;
            if (size > ZIP_LIMITS.entryBytes) {
                refuse(`its file ${entry.name} unpacks to more than ${mib(ZIP_LIMITS.entryBytes)}`);
            } else if (total > ZIP_LIMITS.totalBytes) {
                refuse(`its files unpack to more than ${mib(ZIP_LIMITS.totalBytes)} in all`);
            } else {
                chunks.push(chunk);
            }
            if (final && !problem) {
                files.push([entry.name, joined(chunks, size)]);
            }
        };
        entry.start();
    });
    unzip.register(fflate.UnzipInflate);
    try {
        for (let at = 0; at < bytes.length && !problem; at += ZIP_PIECE) {
            unzip.push(bytes.subarray(at, at + ZIP_PIECE), at + ZIP_PIECE >= bytes.length);
        }
    } catch (fault) {
        problem ??= unreadable(fault.message);
    }
    if (problem) {
        throw problem;
    }
    return files;
}

export async function packFromZip(name, key, bytes) {
    const fflate = await loadZipLibrary();
    return makePack(name, key, unzipWithinLimits(fflate, name, bytes));
}

// A zip named in the page's address, from the same server as the page, kept by its path there.
export async function packFromAddress(address) {
    const url = new URL(address, location.href);
    if (url.origin !== location.origin) {
        const where = 'a lesson pack is fetched from the web server of this page';
        throw new Error(`${address} is on another web server: ${where}.`);
    }
    const response = await fetch(url, { mode: 'same-origin' });
    if (!response.ok) {
        const answer = `${response.status} ${response.statusText}`;
        throw new Error(`${address} could not be fetched: ${answer}`);
    }
    const name = decodeURIComponent(url.pathname.split('/').pop());
    const bytes = new Uint8Array(await response.arrayBuffer());
    return packFromZip(name, `address:${url.pathname}`, bytes);
}

function chosenZip(name, bytes) {
    return packFromZip(name, `zip:${name}`, bytes);
}

// Files from a file input: a folder (each file knows its path under the folder chosen) or
// files chosen one by one, or a single zip.
export async function packFromFileList(fileList) {
    const chosen = [...fileList];
    if (chosen.length === 1 && isZip(chosen[0].name)) {
        return chosenZip(chosen[0].name, await bytesOf(chosen[0]));
    }
    const entries = await Promise.all(
        chosen.map(async (file) => [file.webkitRelativePath || file.name, await bytesOf(file)]),
    );
    const folder = chosen[0]?.webkitRelativePath?.split('/')[0];
    if (folder) {
        return packOfFolder(folder, entries);
    }
    return packOfLooseFiles(chosen.map((file) => file.name), entries);
}

// Files chosen or dropped without their folder are kept under the names they came with.
function packOfLooseFiles(names, entries) {
    const name = [...names].sort().join(', ');
    return makePack(name, `files:${name}`, entries);
}

// Dropped items: a zip, a folder (read with everything under it), or files and folders.
export async function packFromDrop(dataTransfer) {
    const entries = [...dataTransfer.items]
        .filter((item) => item.kind === 'file')
        .map((item) => item.webkitGetAsEntry?.())
        .filter(Boolean);
    // Without entries (an older browser, or files that have no place on a disk) the files
    // themselves are there, without folders.
    if (entries.length === 0 && dataTransfer.files.length > 0) {
        return packFromFileList(dataTransfer.files);
    }
    if (entries.length === 0) {
        throw new Error('nothing that was dropped is a file or a folder');
    }
    if (entries.length === 1 && entries[0].isFile && isZip(entries[0].name)) {
        const file = await fileOf(entries[0]);
        return chosenZip(file.name, await bytesOf(file));
    }
    const files = [];
    for (const entry of entries) {
        await readEntry(entry, '', files);
    }
    if (entries.length === 1 && entries[0].isDirectory) {
        return packOfFolder(entries[0].name, files);
    }
    return packOfLooseFiles(entries.map((entry) => entry.name), files);
}

function fileOf(entry) {
    return new Promise((resolve, reject) => entry.file(resolve, reject));
}

// A folder's reader gives its entries a batch at a time, until a batch comes back empty.
async function entriesOf(directory) {
    const reader = directory.createReader();
    const all = [];
    for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) {
            return all;
        }
        all.push(...batch);
    }
}

async function readEntry(entry, above, files) {
    const path = above + entry.name;
    if (entry.isFile) {
        files.push([path, await bytesOf(await fileOf(entry))]);
        return;
    }
    for (const inner of await entriesOf(entry)) {
        await readEntry(inner, `${path}/`, files);
    }
}

// The tour, built into the interpreter under /tour: its lessons name their files as the
// project's examples/ folder holds them (examples\tour.scr), so that is its lesson folder.
const TOUR_FOLDER = 'examples';

export function tourPack(fs) {
    const files = [];
    const walk = (folder, above) => {
        for (const name of fs.readdir(folder)) {
            if (name === '.' || name === '..') {
                continue;
            }
            const place = `${folder}/${name}`;
            if (fs.isDir(fs.stat(place).mode)) {
                walk(place, `${above}${name}/`);
            } else {
                files.push([`${above}${name}`, fs.readFile(place)]);
            }
        }
    };
    walk('/tour', `${TOUR_FOLDER}/`);
    return makePack('tour', 'tour', files);
}

// How a pack kept by its key is named to the student: its name, and the way it came; `served`
// whether it came from the page's server, as a class's packs come.
export function packOfKey(key) {
    if (key === 'tour') {
        return { name: 'tour', came: 'built in', served: false };
    }
    const way = key.slice(0, key.indexOf(':'));
    const which = key.slice(way.length + 1);
    if (way === 'address') {
        const name = decodeURIComponent(which.split('/').pop());
        return { name, came: `from ${which}`, served: true };
    }
    const came = { folder: 'a folder', files: 'files', zip: 'a zip file' }[way] ?? way;
    return { name: which, came: `${came} opened here`, served: false };
}
