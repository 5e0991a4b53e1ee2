// Lesson packs: the files of a lesson folder, whichever way they came (a chosen or dropped
// folder, some files, a zip file, the built-in tour), as { name, files } with `files` a Map
// from the path inside the lesson folder ('/' between folders) to the file's bytes. The name
// keeps the files the lessons write apart from those of other packs.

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

// A pack whose files all lie in one folder has that folder as its lesson folder.
function lessonFolderOf(files) {
    const tops = new Set();
    for (const path of files.keys()) {
        tops.add(path.includes('/') ? path.slice(0, path.indexOf('/')) : null);
    }
    if (tops.size !== 1 || tops.has(null)) {
        return files;
    }
    const folder = [...tops][0];
    return new Map(insideFolder(folder, [...files]));
}

function makePack(name, entries) {
    const files = new Map();
    for (const [path, bytes] of entries) {
        const clean = cleanPath(path);
        if (clean !== '' && !isClutter(clean)) {
            files.set(clean, bytes);
        }
    }
    return { name, files: lessonFolderOf(files) };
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

export async function packFromZip(name, bytes) {
    const fflate = await loadZipLibrary();
    let entries;
    try {
        entries = fflate.unzipSync(bytes, { filter: (entry) => !entry.name.endsWith('/') });
    } catch (problem) {
        throw new Error(`${name} is not a zip file that can be read (${problem.message})`);
    }
    return makePack(name, Object.entries(entries));
}

// A zip named in the page's address, from the same server.
export async function packFromAddress(address) {
    const response = await fetch(address);
    if (!response.ok) {
        const answer = `${response.status} ${response.statusText}`;
        throw new Error(`${address} could not be fetched: ${answer}`);
    }
    const name = decodeURIComponent(new URL(address, location.href).pathname.split('/').pop());
    return packFromZip(name, new Uint8Array(await response.arrayBuffer()));
}

// Files from a file input: a folder (each file knows its path under the folder chosen) or
// files chosen one by one, or a single zip.
export async function packFromFileList(fileList) {
    const chosen = [...fileList];
    if (chosen.length === 1 && isZip(chosen[0].name)) {
        return packFromZip(chosen[0].name, await bytesOf(chosen[0]));
    }
    const entries = await Promise.all(
        chosen.map(async (file) => [file.webkitRelativePath || file.name, await bytesOf(file)]),
    );
    const folder = chosen[0]?.webkitRelativePath?.split('/')[0];
    if (folder) {
        return makePack(folder, insideFolder(folder, entries));
    }
    return makePack(looseFilesName(chosen.map((file) => file.name)), entries);
}

// Files chosen or dropped without their folder are kept under the names they came with.
function looseFilesName(names) {
    return [...names].sort().join(', ');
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
        return packFromZip(file.name, await bytesOf(file));
    }
    const files = [];
    for (const entry of entries) {
        await readEntry(entry, '', files);
    }
    if (entries.length === 1 && entries[0].isDirectory) {
        const folder = entries[0].name;
        return makePack(folder, insideFolder(folder, files));
    }
    return makePack(looseFilesName(entries.map((entry) => entry.name)), files);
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
// project's examples/ folder holds them (examples\tour.scr), run from the folder above it, so
// its pack holds them in examples/.
export const TOUR_FOLDER = 'examples';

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
    return { name: 'tour', files: new Map(files) };
}
