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

export async function packFromZip(name, key, bytes) {
    const fflate = await loadZipLibrary();
    let entries;
    try {
        entries = fflate.unzipSync(bytes, { filter: (entry) => !entry.name.endsWith('/') });
    } catch (problem) {
        throw new Error(`${name} is not a zip file that can be read (${problem.message})`);
    }
    return makePack(name, key, Object.entries(entries));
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
