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
