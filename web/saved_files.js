// The files lessons wrote, kept in the browser (IndexedDB) across reloads, one set for each
// lesson pack, by the pack's name: record sheets go on growing run after run, as on a disk.

import { finished, store, WRITTEN_FILES } from './database.js';

// The files the pack's lessons wrote, as a Map from path to bytes (empty when none).
export async function loadWrittenFiles(packName) {
    const kept = await finished((await store(WRITTEN_FILES)).get(packName));
    return new Map(kept ? Object.entries(kept) : []);
}

export async function saveWrittenFiles(packName, files) {
    const written = await store(WRITTEN_FILES, 'readwrite');
    await finished(written.put(Object.fromEntries(files), packName));
}

// The files every pack's lessons wrote, as [pack key, Map from path to bytes] pairs.
export async function loadEveryPacksFiles() {
    const written = await store(WRITTEN_FILES);
    const [keys, kept] = await Promise.all([
        finished(written.getAllKeys()),
        finished(written.getAll()),
    ]);
    return keys.map((key, at) => [key, new Map(Object.entries(kept[at]))]);
}

// One file is kept no longer; the pack's others stay.
export async function forgetWrittenFile(packName, path) {
    const written = await store(WRITTEN_FILES, 'readwrite');
    const kept = await finished(written.get(packName));
    if (!kept || !(path in kept)) {
        return;
    }
    delete kept[path];
    await finished(
        Object.keys(kept).length > 0 ? written.put(kept, packName) : written.delete(packName),
    );
}
